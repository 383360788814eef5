// Failures of event handlers run by the widgets, with the application object in place: each goes to its error
// report and none reaches the toolkit's event dispatch.
#include "platform/db/NumericFields.h"
#include "platform/sysutils/Exceptions.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/DBGrid.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Plays the user at every message box: notes its text and icon, then presses OK.
class BoxWatch {
public:
    // An interval of 0 makes the timer fire whenever an event loop has nothing else to do. That
    // includes the loop a modal box runs, so the box is answered while the code that opened it is
    // still waiting.
    BoxWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

    struct Shown {
        QString Text;
        QMessageBox::Icon Icon;
    };
    std::vector<Shown> boxes;

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Most ticks find no message box, or one that is not on screen yet; a later tick tries
        // again.
        if (!box || !box->isVisible()) return;
        // Noted before the click, which closes the box.
        boxes.push_back({box->text(), box->icon()});
        box->button(QMessageBox::Ok)->click();
    }

    QTimer timer_;
};

// A dataset that holds rows it cannot delete, as a query does.
class TReadOnlyRows : public TDataSet {
public:
    // Puts the dataset into an open state by hand, with one field, browse state and a current
    // record, so that the grid has a record to delete.
    TReadOnlyRows() : TDataSet("qryProdutos") {
        AddField<TIntegerField>("codprod");
        SetState(TDataSetState::dsBrowse);
        SetCurrent(0, false);
    }
    int RecordCount() const override { return 2; }

protected:
    // Supplies no values; the tests look only at the message boxes.
    bool GetRecordData(int, const TField&, TFieldData&) const override { return false; }
};

// The exception thrown by the handler must end in a box and not leave click(). Only the start of
// the text is compared, so the report may add to it.
TEST(HandlersTest, AFailingClickHandlerIsReportedAndTheClickReturns) {
    TButton button;
    button.OnClick = [](QObject*) { throw EConvertError("'x' is not a valid integer value"); };
    BoxWatch watch;
    EXPECT_NO_THROW(button.click());
    ASSERT_EQ(watch.boxes.size(), 1u);
    EXPECT_TRUE(watch.boxes[0].Text.startsWith("'x' is not a valid integer value"));
    EXPECT_EQ(watch.boxes[0].Icon, QMessageBox::Critical);
}

// Two boxes follow one key press: the question, which the watch answers with OK, and then the
// report of the deletion that the dataset refused.
TEST(HandlersTest, AFailingDeleteFromTheGridIsReported) {
    TReadOnlyRows rows;
    TDataSource source;
    source.SetDataSet(&rows);
    TDBGrid grid;
    grid.SetColumns({{"codprod", "CÓDIGO", {}, {}}});
    grid.SetDataSource(&source);
    grid.show();
    BoxWatch watch;
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(watch.boxes.size(), 2u);
    EXPECT_EQ(watch.boxes[0].Text, "Delete record?");
    EXPECT_TRUE(watch.boxes[1].Text.startsWith("qryProdutos: Cannot modify a read-only dataset"));
    EXPECT_EQ(watch.boxes[1].Icon, QMessageBox::Critical);
    grid.SetDataSource(nullptr);
}

class NoApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { Application = nullptr; }
    void TearDown() override { Application = saved_; }

private:
    // Initialised when the fixture is built, before SetUp clears the global, so TearDown can put
    // the application back for the tests that follow.
    TApplication* saved_ = Application;
};

// With no application to report to, InvokeHandler lets the exception through with its type intact.
TEST_F(NoApplicationTest, AFailureReachesTheCaller) {
    EXPECT_THROW(InvokeHandler([] { throw EInvalidOperation("Value must be between 1 and 2147483647"); }),
                 EInvalidOperation);
}

TEST_F(NoApplicationTest, AHandlerThatSucceedsJustRuns) {
    int runs = 0;
    InvokeHandler([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
}

} // namespace
