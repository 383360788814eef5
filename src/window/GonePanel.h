#pragma once

#include "platform/db/DataSource.h"
#include "stock/StockComparison.h"
#include "stock/StockTables.h"

#include <QWidget>

class QLabel;
class TDBGrid;

// The products an open comparison finds only in the file, each with the file's row under the grid's own columns,
// below the grid: they are no longer in the stores, so the grid has no row for them.
class TGonePanel : public QWidget {
    Q_OBJECT

public:
    TGonePanel(const TStockBranches& Branches, QWidget* Parent = nullptr);
    ~TGonePanel() override;
    TGonePanel(const TGonePanel&) = delete;
    TGonePanel& operator=(const TGonePanel&) = delete;

    // The gone products of Comparison; shown only when there are any.
    void Show(const TStockComparison& Comparison);
    // Empties the list and hides it.
    void Clear();

    TDBGrid* Grid() const { return grid_; }
    QLabel* Caption() const { return caption_; }
    const TFDMemTable& Rows() const { return tables_.memEstoque; }

private:
    TStockTables tables_;
    TDataSource source_;
    QLabel* caption_;
    TDBGrid* grid_;
};

// "3 produtos saíram desde o arquivo "ontem.csv", com a sua linha do arquivo:", the gone list's caption.
std::string GoneCaption(size_t Count, const std::string& FileName);
