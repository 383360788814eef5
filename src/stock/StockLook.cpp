/*
 * Gathers the columns' marks, leaving out unmarked columns; keyed by field, the last marked column
 * of a repeated field wins.
 */
#include "stock/StockLook.h"

std::vector<std::string> TStockLook::Marks() const {
    std::vector<std::string> marks;
    for (const auto& column : Columns)
        if (!column.Mark.empty()) marks.push_back(column.Mark);
    return marks;
}

std::map<std::string, std::string> TStockLook::MarksByField() const {
    std::map<std::string, std::string> marks;
    for (const auto& column : Columns)
        if (!column.Mark.empty()) marks[column.FieldName] = column.Mark;
    return marks;
}
