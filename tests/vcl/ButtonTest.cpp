/*
 * Sends real mouse and key events to a button in a shown window and counts how often its OnClick
 * handler runs. An edit field beside it takes the focus when a key must not reach the button.
 */
#include "platform/vcl/Button.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&edit);
        layout->addWidget(&button);
        button.SetCaption("Atualizar");
        button.OnClick = [this](QObject* Sender) {
            ++clicks;
            sender = Sender;
        };
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window; without the wait, the focus tests could run too
        // early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Declared before its children: members are destroyed in reverse, so edit and button leave the
    // window before it would delete them.
    QWidget window;
    QLineEdit edit;
    TButton button;
    int clicks = 0;
    QObject* sender = nullptr;
};

TEST_F(ButtonTest, ClickRunsTheHandlerWithTheButtonAsSender) {
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, &button);
    EXPECT_EQ(button.Caption(), "Atualizar");
}

TEST_F(ButtonTest, IsNeverTheDefaultButton) {
    EXPECT_FALSE(button.isDefault());
    EXPECT_FALSE(button.autoDefault());
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Return);
    // The keypad's Enter is a key of its own in Qt, distinct from Return.
    QTest::keyClick(&edit, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 0) << "Enter in another control does not press it";
}

TEST_F(ButtonTest, SpaceEnterAndReturnPressItWhileItHasTheFocus) {
    button.setFocus();
    ASSERT_TRUE(button.hasFocus());
    QTest::keyClick(&button, Qt::Key_Space);
    QTest::keyClick(&button, Qt::Key_Return);
    QTest::keyClick(&button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, EscapeDoesNotPressIt) {
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Escape);
    EXPECT_EQ(clicks, 0);
}

} // namespace
