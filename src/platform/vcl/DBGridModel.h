#pragma once

#include "platform/db/Column.h"
#include "platform/db/DataSet.h"

#include <QAbstractTableModel>

#include <vector>

// The rows of a dataset as a data grid shows them, read on demand: a cell reads its row through a
// display scope, which leaves the dataset's current row alone. Nothing is copied out of the dataset; the
// only thing kept is the shape last announced to the view, so the view stays consistent while the
// dataset's controls are disabled and the dataset changes underneath.
class TDBGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TDBGridModel(QObject* Parent = nullptr);

    const std::vector<TColumn>& Columns() const { return columns_; }
    void SetColumns(std::vector<TColumn> Columns);
    // Shows DataSet as it is now.
    void Reload(TDataSet* DataSet);
    // A closed table, or none, shows as one empty row in the column colours.
    bool ShowsEmptyRow() const { return emptyRow_; }
    // The field a column shows, or null when the dataset has none of that name.
    TField* FieldOf(int Column) const;
    // A warning on a column's title, with the tooltip that explains it; the empty text takes it away.
    void SetTitleMark(int Column, const QString& ToolTip);
    const QString& TitleMark(int Column) const { return marks_[static_cast<size_t>(Column)]; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

private:
    QVariant DisplayText(const QModelIndex& Index) const;
    QVariant TextAlignment(int Column) const;
    QVariant Background(int Column) const;

    TDataSet* dataSet_ = nullptr;
    std::vector<TColumn> columns_;
    std::vector<QString> marks_;
    int rows_ = 1;
    bool emptyRow_ = true;
};
