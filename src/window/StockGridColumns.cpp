/*
 * Builds the grid's columns from the stock's own list on the first call, then hands out that one
 * vector; also makes the window's font.
 */
#include "window/StockGridColumns.h"

#include "platform/vcl/Graphics.h"

const std::vector<TColumn>& StockGridColumns() {
    static const std::vector<TColumn> columns = [] {
        std::vector<TColumn> grid;
        for (const auto& column : StockColumns())
            grid.push_back({column.FieldName, column.Title, column.Width, column.Color});
        return grid;
    }();
    return columns;
}

QFont StockWindowFont(bool Bold) {
    return DesignFont(QStringLiteral("Tahoma"), 11, Bold);
}
