/*
 * Checks Application->MessageBox: the flags choose the icon, the result is IDOK, and the box
 * belongs to the active window. The fixture shows a real window first, and a BoxAnswerer presses
 * the button, since the call returns only after the box is answered.
 */
#include "BoxAnswerer.h"

#include "platform/vcl/Forms.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown, active window with the focus in its second edit.
class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window_);
        // Comes before focused_ in the tab order, so focus on the second edit shows that it was
        // given back and not just set to the first field.
        layout->addWidget(new QLineEdit);
        // Adding it to the layout makes window_ its parent, which then deletes it.
        layout->addWidget(focused_);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        focused_->setFocus();
    }

    QWidget window_;
    QLineEdit* focused_ = new QLineEdit;
};

TEST_F(MessageBoxTest, WarningWithASingleOkButtonModalToTheProgram) {
    BoxAnswerer answerer;
    EXPECT_EQ(Application->MessageBox("Não foi possível conectar à loja Crato", "Atenção", 48), IDOK);

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const ShownBox& box = answerer.Boxes().front();
    EXPECT_EQ(box.Caption, "Atenção");
    EXPECT_EQ(box.Text, "Não foi possível conectar à loja Crato");
    EXPECT_EQ(box.Icon, QMessageBox::Warning);
    EXPECT_EQ(box.Buttons, QMessageBox::Ok);
    EXPECT_EQ(box.Modality, Qt::ApplicationModal);
}

TEST_F(MessageBoxTest, ErrorIconForFlags16) {
    BoxAnswerer answerer;
    EXPECT_EQ(Application->MessageBox("Falha.", "Oskavet", MB_ICONERROR), IDOK);

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes().front().Icon, QMessageBox::Critical);
    EXPECT_EQ(answerer.Boxes().front().Buttons, QMessageBox::Ok);
}

TEST_F(MessageBoxTest, OwnedByTheActiveWindowWhichGetsTheFocusBack) {
    BoxAnswerer answerer;
    Application->MessageBox("Texto", "Atenção", MB_ICONEXCLAMATION | MB_OK);

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes().front().Owner, &window_);
    // The window becomes active again through events, and focusWidget() is null while no window of
    // the program is active, so wait before checking it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    EXPECT_EQ(QApplication::focusWidget(), focused_);
}

} // namespace
