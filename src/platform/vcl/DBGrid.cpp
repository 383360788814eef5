/*
 * Keeps a table view and a dataset on the same current row, in both directions. Keys, wheel and
 * scroll bar go through MoveToRow and MakeCurrent to currentChanged, which sets the dataset's
 * record number. Data events come back through FollowCurrentRecord, which raises following_ so
 * that the view's change is not sent to the dataset again. In the same way sizing_ tells the
 * grid's own column resizing from the user's. View rows count from 0, record numbers from 1.
 */
#include "platform/vcl/DBGrid.h"

#include "platform/vcl/DBGridDelegate.h"
#include "platform/vcl/DBGridHeader.h"
#include "platform/vcl/DBGridModel.h"
#include "platform/vcl/Handlers.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Width of a column whose field the dataset lacks.
constexpr int NoFieldWidth = 64;
constexpr int IndicatorWidth = 11;
constexpr int WheelNotch = 120;

// Keys that would edit or insert in an editable grid; here they do nothing at all.
bool IsEditingKey(const QKeyEvent& Event) {
    switch (Event.key()) {
    case Qt::Key_Insert:
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        // Ctrl+C, for example, carries a control character rather than printable text, so it is
        // not held back here.
        return !Event.text().isEmpty() && Event.text().front().isPrint();
    }
}

// The keypad's Delete counts too, as its modifier is masked out; the exact comparison refuses
// Ctrl+Shift+Delete.
bool IsDeleteKey(const QKeyEvent& Event) {
    return Event.key() == Qt::Key_Delete && (Event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

TDBGrid::TDBGrid(QWidget* Parent) : QTableView(Parent), model_(new TDBGridModel(this)) {
    setHorizontalHeader(new TDBGridHeader(Qt::Horizontal, *this));
    setVerticalHeader(new TDBGridHeader(Qt::Vertical, *this));
    setModel(model_);
    // The view does not own its delegate; the delegate's constructor makes the grid its parent,
    // which frees it.
    setItemDelegate(new TDBGridDelegate(*this));

    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    // The delegate draws the column lines itself, so Qt's grid would double them.
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // Scrolling by item makes the scroll bar's value a row number, which TopRow and scrollTo rely
    // on.
    setVerticalScrollMode(ScrollPerItem);

    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(IndicatorWidth);
    ApplyRowHeight();

    // This signal comes for resizing by code as well as by dragging; ColumnResized sorts them out
    // by sizing_.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGrid::ColumnResized);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TDBGrid::FollowScrollBar);
}

TDBGrid::~TDBGrid() {
    if (dataSource_) dataSource_->RemoveLink(*this);
}

void TDBGrid::SetDataSource(TDataSource* Value) {
    if (dataSource_) dataSource_->RemoveLink(*this);
    dataSource_ = Value;
    if (dataSource_) dataSource_->AddLink(*this);
    ShowDataSet();
}

const std::vector<TColumn>& TDBGrid::Columns() const {
    return model_->Columns();
}

void TDBGrid::SetColumns(std::vector<TColumn> Value) {
    // Must have one entry per model column, as ApplyColumnWidths indexes it unchecked, and the
    // size must be read before Value is moved from. New columns start without any user widths.
    userSized_.assign(Value.size(), false);
    model_->SetColumns(std::move(Value));
    ApplyColumnWidths();
    FollowCurrentRecord();
}

// Marks every column that shows the field; a name no column has changes nothing.
void TDBGrid::SetTitleMark(const std::string& FieldName, const std::string& ToolTip) {
    const auto& columns = model_->Columns();
    for (size_t column = 0; column < columns.size(); ++column)
        if (columns[column].FieldName == FieldName)
            model_->SetTitleMark(static_cast<int>(column), QString::fromStdString(ToolTip));
}

void TDBGrid::ClearTitleMarks() {
    for (int column = 0; column < model_->columnCount(); ++column)
        if (!model_->TitleMark(column).isEmpty()) model_->SetTitleMark(column, {});
}

// Sorts nothing: the header reads both values when it paints. Column is a logical index, so the
// arrow stays with its column when the user drags that elsewhere.
void TDBGrid::SetSortMark(int Column, Qt::SortOrder Order) {
    sortColumn_ = Column;
    sortOrder_ = Order;
    horizontalHeader()->viewport()->update();
}

QString TDBGrid::TitleMark(int Column) const {
    return model_->TitleMark(Column);
}

void TDBGrid::DataEvent(TDataEvent Event) {
    switch (Event) {
    case TDataEvent::deDataSetChange:
        ShowDataSet();
        break;
    case TDataEvent::deDataSetScroll:
        FollowCurrentRecord();
        break;
    default:
        // The grid shows posted rows only, so a field or state change of a row being built shows nothing.
        break;
    }
}

int TDBGrid::IndicatorRow() const {
    if (!ShowsRecords() || !currentIndex().isValid()) return -1;
    return currentIndex().row();
}

// With no current record IndicatorRow gives -1, which equals no painted row, so nothing is
// highlighted.
bool TDBGrid::RowHighlighted(int Row) const {
    return (hasFocus() || alwaysShowSelection_) && Row == IndicatorRow();
}

void TDBGrid::SetAlwaysShowSelection(bool Value) {
    alwaysShowSelection_ = Value;
    viewport()->update();
}

// Scrolls by the least that brings the row in. With 10 visible rows from row 0, going to row 25
// sets the top to 25 - 10 + 1 = 16, so rows 16 to 25 show.
void TDBGrid::scrollTo(const QModelIndex& Index, ScrollHint) {
    if (!Index.isValid()) return;
    const int top = TopRow();
    if (Index.row() < top) verticalScrollBar()->setValue(Index.row());
    if (Index.row() > LastVisibleRow()) verticalScrollBar()->setValue(Index.row() - VisibleRowCount() + 1);
}

// The base class is never called, so its own navigation and editing stay out of play. An accepted
// key stops here, even when the current row is already at the end; an ignored one goes on to the
// parent.
void TDBGrid::keyPressEvent(QKeyEvent* Event) {
    Event->accept();
    if (IsDeleteKey(*Event))
        DeleteCurrentRecord();
    else if (const auto target = KeyTarget(*Event))
        MoveToRow(*target);
    else
        // Keys the grid has no use for go on to the window.
        Event->setAccepted(IsEditingKey(*Event));
}

// Moves the current row, not just the view. Fine-grained wheels send parts of a notch, so the rest
// is kept: three steps of 50 give 0, 0 and 1 notches and leave 30. Turning up is positive and
// lowers the row.
void TDBGrid::wheelEvent(QWheelEvent* Event) {
    Event->accept();
    wheelDelta_ += Event->angleDelta().y();
    const int notches = wheelDelta_ / WheelNotch;
    wheelDelta_ -= notches * WheelNotch;
    if (notches != 0 && currentIndex().isValid()) MoveToRow(currentIndex().row() - notches);
}

void TDBGrid::focusInEvent(QFocusEvent* Event) {
    QTableView::focusInEvent(Event);
    // RowHighlighted depends on the focus, so the current row must be painted anew.
    viewport()->update();
}

void TDBGrid::focusOutEvent(QFocusEvent* Event) {
    QTableView::focusOutEvent(Event);
    viewport()->update();
}

void TDBGrid::changeEvent(QEvent* Event) {
    QTableView::changeEvent(Event);
    if (Event->type() != QEvent::FontChange && Event->type() != QEvent::StyleChange) return;
    ApplyRowHeight();
    ApplyColumnWidths();
}

void TDBGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    QTableView::currentChanged(Current, Previous);
    // A move within the row concerns neither the dataset nor the painting, which go by whole rows.
    if (Current.row() == Previous.row()) return;
    viewport()->update();
    verticalHeader()->viewport()->update();
    if (following_ || !Current.isValid() || !ShowsRecords()) return;
    TDataSet* dataSet = DataSet();
    // Current is captured by reference, so the call must be over before this method returns.
    InvokeHandler([dataSet, &Current] { dataSet->SetRecNo(Current.row() + 1); });
}

TDataSet* TDBGrid::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

// While this holds DataSet() is not null; callers use it then without a check of their own.
bool TDBGrid::ShowsRecords() const {
    return !model_->ShowsEmptyRow() && DataSet();
}

// The model must reload first, because the default widths are worked out from its fields.
void TDBGrid::ShowDataSet() {
    model_->Reload(DataSet());
    ApplyColumnWidths();
    // The scroll range must match the new rows before the current row is brought into view.
    executeDelayedItemsLayout();
    FollowCurrentRecord();
}

void TDBGrid::FollowCurrentRecord() {
    if (!ShowsRecords()) return;
    const QScopedValueRollback following(following_, true);
    // A RecNo of 0 gives row -1, which has no valid index: MakeCurrent then leaves the view as it
    // is.
    MakeCurrent(DataSet()->RecNo() - 1);
}

// Callers may pass rows out of range: Page Down from row 95 of 100 with 10 visible asks for 105
// and gets 99. The check for no rows must come first, as std::clamp needs a low bound no higher
// than the high one.
void TDBGrid::MoveToRow(int Row) {
    if (!ShowsRecords() || model_->rowCount() == 0) return;
    MakeCurrent(std::clamp(Row, 0, model_->rowCount() - 1));
}

void TDBGrid::MakeCurrent(int Row) {
    // Any cell of the row will do: whole rows are selected and the grid scrolls only vertically.
    const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    const QModelIndex index = model_->index(Row, column);
    if (!index.isValid()) return;
    // Calls currentChanged before it returns, and not at all when the index is already current;
    // the scrolling below happens either way.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

// The row is not clamped here, which is left to MoveToRow. Left and Right step through rows, like
// Up and Down. No value means that the key is not a navigation key.
std::optional<int> TDBGrid::KeyTarget(const QKeyEvent& Event) const {
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    const bool control = Event.modifiers() & Qt::ControlModifier;
    switch (Event.key()) {
    case Qt::Key_Up:
        return control ? TopRow() : row - 1;
    case Qt::Key_Down:
        return control ? LastVisibleRow() : row + 1;
    case Qt::Key_Left:
        return row - 1;
    case Qt::Key_Right:
        return row + 1;
    case Qt::Key_PageUp:
        return control ? TopRow() : row - VisibleRowCount();
    case Qt::Key_PageDown:
        return control ? LastVisibleRow() : row + VisibleRowCount();
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return model_->rowCount() - 1;
    default:
        return std::nullopt;
    }
}

int TDBGrid::TopRow() const {
    return verticalScrollBar()->value();
}

int TDBGrid::VisibleRowCount() const {
    // Only whole rows count: 205 pixels at 20 a row make 10. At least 1 keeps Page Up and Page
    // Down moving in a very low grid.
    return std::max(1, viewport()->height() / verticalHeader()->defaultSectionSize());
}

int TDBGrid::LastVisibleRow() const {
    // The smaller bound matters when the rows end above the bottom: top 0, 10 visible, 4 rows
    // gives 3. Without rows it is -1.
    return std::min(TopRow() + VisibleRowCount(), model_->rowCount()) - 1;
}

void TDBGrid::FollowScrollBar() {
    // Scrolling the current row out of view takes it along, as the dataset's row must stay on screen.
    if (following_ || !currentIndex().isValid()) return;
    // With 10 rows visible, scrolling from the top to row 5 while row 3 is current makes row 5
    // current. At most one of the two moves applies.
    const int row = currentIndex().row();
    if (row < TopRow()) MoveToRow(TopRow());
    if (row > LastVisibleRow()) MoveToRow(LastVisibleRow());
}

void TDBGrid::DeleteCurrentRecord() {
    TDataSet* dataSet = DataSet();
    // Asked before the confirmation, so that the box never appears when there is no record to
    // delete.
    if (!dataSet || !dataSet->Active() || dataSet->RecordCount() == 0 || dataSet->RecNo() == 0) return;
    if (!ConfirmDelete()) return;
    InvokeHandler([dataSet] { dataSet->Delete(); });
}

bool TDBGrid::ConfirmDelete() {
    QMessageBox box(QMessageBox::Information, "Confirm", "Delete record?", QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Ok);
    // The box knows its size only once shown: centre it from inside its own event loop.
    QTimer::singleShot(0, &box, [&box, this] {
        // The frame includes the title bar, and move() places the frame's corner too, so the whole
        // window is centred.
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen()->availableGeometry().center());
        box.move(frame.topLeft());
    });
    return box.exec() == QMessageBox::Ok;
}

void TDBGrid::ApplyRowHeight() {
    const int height = fontMetrics().height() + 3;
    // The minimum goes along with the default, so that a larger one cannot hold the rows taller.
    verticalHeader()->setMinimumSectionSize(height);
    verticalHeader()->setDefaultSectionSize(height);
}

void TDBGrid::ApplyColumnWidths() {
    // resizeSection reports back to ColumnResized, which without this flag would take each width
    // set here for the user's choice and freeze it.
    const QScopedValueRollback sizing(sizing_, true);
    const auto& columns = model_->Columns();
    for (size_t column = 0; column < columns.size(); ++column) {
        if (userSized_[column]) continue;
        const int index = static_cast<int>(column);
        const auto& width = columns[column].Width;
        horizontalHeader()->resizeSection(index, width ? *width : DefaultWidth(index));
    }
}

// The 4 pixels are an inset of 2 on each side, as cells and titles are drawn. A display width of
// 10 with a 7-pixel zero gives 74; a title 90 wide raises that to 94.
int TDBGrid::DefaultWidth(int Column) const {
    const TField* field = model_->FieldOf(Column);
    const int content =
        field ? field->DisplayWidth() * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4 : NoFieldWidth;
    const QString title = QString::fromStdString(model_->Columns()[static_cast<size_t>(Column)].Title);
    return std::max(content, horizontalHeader()->fontMetrics().horizontalAdvance(title) + 4);
}

void TDBGrid::ColumnResized(int Column) {
    // The range check covers sections that userSized_ has no entry for.
    if (sizing_ || Column < 0 || Column >= static_cast<int>(userSized_.size())) return;
    userSized_[static_cast<size_t>(Column)] = true;
}
