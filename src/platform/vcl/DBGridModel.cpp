/*
 * Answers a view's questions about size, cells and titles from a dataset pointer, a column list
 * and a row count taken at the last Reload. A cell request passes the index check in data() and
 * then goes by role to the text, alignment or colour helper, which is why those helpers index
 * columns_ directly. SetColumns and Reload wrap their changes in a model reset, so an attached
 * view drops its old indexes and asks again.
 */
#include "platform/vcl/DBGridModel.h"

#include "platform/vcl/Graphics.h"

TDBGridModel::TDBGridModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TDBGridModel::SetColumns(std::vector<TColumn> Columns) {
    beginResetModel();
    columns_ = std::move(Columns);
    // marks_ runs parallel to columns_, one entry per column, because the title marks are indexed
    // by column number. Replacing the columns clears the earlier marks.
    marks_.assign(columns_.size(), QString());
    endResetModel();
}

void TDBGridModel::Reload(TDataSet* DataSet) {
    beginResetModel();
    dataSet_ = DataSet;
    emptyRow_ = !DataSet || !DataSet->Active();
    // An open dataset without records gives zero rows; the single empty row stands for a missing
    // or closed one.
    rows_ = emptyRow_ ? 1 : DataSet->RecordCount();
    endResetModel();
}

TField* TDBGridModel::FieldOf(int Column) const {
    if (!dataSet_) return nullptr;
    // The field is looked up by name at each call, so no field pointer is kept here. Column must
    // be a valid index into columns_.
    return dataSet_->FindField(columns_[static_cast<size_t>(Column)].FieldName);
}

void TDBGridModel::SetTitleMark(int Column, const QString& ToolTip) {
    marks_[static_cast<size_t>(Column)] = ToolTip;
    emit headerDataChanged(Qt::Horizontal, Column, Column);
}

int TDBGridModel::rowCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : rows_;
}

int TDBGridModel::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TDBGridModel::data(const QModelIndex& Index, int Role) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid)) return {};
    switch (Role) {
    case Qt::DisplayRole:
        return DisplayText(Index);
    case Qt::TextAlignmentRole:
        return TextAlignment(Index.column());
    case Qt::BackgroundRole:
        return Background(Index.column());
    default:
        return {};
    }
}

QVariant TDBGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount()) return {};
    if (Role == Qt::ToolTipRole && !TitleMark(Section).isEmpty()) return TitleMark(Section);
    if (Role != Qt::DisplayRole) return {};
    return QString::fromStdString(columns_[static_cast<size_t>(Section)].Title);
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& Index) const {
    if (!checkIndex(Index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant TDBGridModel::DisplayText(const QModelIndex& Index) const {
    // A closed dataset leaves dataSet_ set but has no record to show, so the flag is tested before
    // the field.
    const TField* field = emptyRow_ ? nullptr : FieldOf(Index.column());
    if (!field) return QString();
    // View rows count from 0 and records from 1: view row 0 reads record 1. The scope has to stay
    // alive until the text has been taken.
    const TDataSet::TDisplayScope scope(*dataSet_, Index.row() + 1);
    return QString::fromStdString(field->DisplayText());
}

QVariant TDBGridModel::TextAlignment(int Column) const {
    const TField* field = FieldOf(Column);
    const bool right = field && field->Alignment() == TAlignment::taRightJustify;
    return static_cast<int>((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

QVariant TDBGridModel::Background(int Column) const {
    const auto& color = columns_[static_cast<size_t>(Column)].Color;
    if (!color) return {};
    return ColorToQColor(*color);
}
