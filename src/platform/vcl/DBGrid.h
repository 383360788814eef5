#pragma once

#include "platform/db/Column.h"
#include "platform/db/DataSource.h"

#include <QTableView>

#include <optional>
#include <vector>

class TDBGridModel;

// A read-only data grid: one row per record of the dataset behind its data source, in the dataset's
// order, with the dataset's current row as its own. The user's moves in the grid move the dataset;
// Ctrl+Delete deletes the current record after confirmation. Rows are selected whole, an indicator
// column marks the current row, and no cell can be edited. While the dataset's controls are disabled
// the grid keeps showing what it last showed.
//
// The data source must outlive the grid, or be detached from it with SetDataSource(nullptr) first.
class TDBGrid : public QTableView, public TDataLink {
    Q_OBJECT

public:
    explicit TDBGrid(QWidget* Parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(TDataSource* Value);
    const std::vector<TColumn>& Columns() const;
    void SetColumns(std::vector<TColumn> Value);

    // A small warning icon on the title of the column that shows FieldName, with the tooltip that explains
    // it; the empty text takes it away. The columns keep their titles and widths.
    void SetTitleMark(const std::string& FieldName, const std::string& ToolTip);
    void ClearTitleMarks();
    // The tooltip of a column's warning; empty when its title carries none.
    QString TitleMark(int Column) const;
    // The platform's sort arrow on the title of Column, pointing as the rows are sorted; -1 takes it away.
    void SetSortMark(int Column, Qt::SortOrder Order);
    // The column whose title carries the sort arrow, or -1, and its order.
    int SortMarkColumn() const { return sortColumn_; }
    Qt::SortOrder SortMarkOrder() const { return sortOrder_; }

    void DataEvent(TDataEvent Event) override;

    // The row the indicator column marks; -1 for none.
    int IndicatorRow() const;
    // The current row is drawn in the selection style only while the grid has the keyboard focus, unless the
    // selection is always shown.
    bool RowHighlighted(int Row) const;
    bool AlwaysShowSelection() const { return alwaysShowSelection_; }
    void SetAlwaysShowSelection(bool Value);

    // Only ever scrolls vertically: with whole rows selected there is no current cell to bring into view.
    void scrollTo(const QModelIndex& Index, ScrollHint Hint = EnsureVisible) override;
    // Typing does not search.
    void keyboardSearch(const QString&) override {}

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    TDataSet* DataSet() const;
    bool ShowsRecords() const;
    void ShowDataSet();
    void FollowCurrentRecord();
    void MoveToRow(int Row);
    void MakeCurrent(int Row);
    std::optional<int> KeyTarget(const QKeyEvent& Event) const;
    int TopRow() const;
    int VisibleRowCount() const;
    int LastVisibleRow() const;
    void FollowScrollBar();
    void DeleteCurrentRecord();
    bool ConfirmDelete();
    void ApplyRowHeight();
    void ApplyColumnWidths();
    int DefaultWidth(int Column) const;
    void ColumnResized(int Column);

    TDBGridModel* model_;
    TDataSource* dataSource_ = nullptr;
    // Columns the user has resized keep their width; the others follow the fonts and fields.
    std::vector<bool> userSized_;
    bool alwaysShowSelection_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool following_ = false;
    bool sizing_ = false;
    int wheelDelta_ = 0;
};
