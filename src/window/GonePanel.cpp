/*
 * Fills a small read-only-in-use grid from a comparison's gone rows, through a memory table and a
 * data source the panel owns. The constructor opens the table and binds the grid once; after that,
 * Show replaces the rows and Clear removes them, so neither needs to open or bind anything again.
 */
#include "window/GonePanel.h"

#include "platform/vcl/DBGrid.h"
#include "stock/StockColumns.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int GoneGridHeight = 110;

} // namespace

// One product takes the singular; other counts, zero included, take the plural, as in "3 produtos
// saíram".
std::string GoneCaption(size_t Count, const std::string& FileName) {
    return (Count == 1 ? std::string("1 produto saiu") : std::to_string(Count) + " produtos saíram") +
           " desde o arquivo \"" + FileName + "\"; a sua linha do arquivo:";
}

TGonePanel::TGonePanel(const TStockBranches& Branches, QWidget* Parent)
    : QWidget(Parent), tables_(Branches), caption_(new QLabel(this)), grid_(new TDBGrid(this)) {
    tables_.memEstoque.Open();
    source_.SetDataSet(&tables_.memEstoque);
    grid_->setFont(font());
    grid_->SetColumns(StockColumns(Branches));
    grid_->SetDataSource(&source_);
    grid_->setFixedHeight(GoneGridHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(caption_);
    layout->addWidget(grid_);
}

// The members are destroyed before QWidget deletes its children, so the grid outlives source_ and
// must let go of it here.
TGonePanel::~TGonePanel() {
    grid_->SetDataSource(nullptr);
}

void TGonePanel::Show(const TStockComparison& Comparison) {
    TFDMemTable& table = tables_.memEstoque;
    table.EmptyDataSet();
    const TStockExport& file = Comparison.File();
    for (const uint32_t row : Comparison.Gone()) {
        table.Append();
        tables_.memEstoquecodprod->SetAsInteger(file.Code(row));
        tables_.memEstoquedescricao->SetAsString(std::string(file.Description(row)));
        tables_.memEstoqueund->SetAsString(std::string(file.Unit(row)));
        if (const auto cost = file.Cost(row)) tables_.memEstoquecusto->SetAsFloat(*cost);
        if (const auto price = file.Price(row)) tables_.memEstoquepreco->SetAsFloat(*price);
        // One index picks both the file's stock and the table's field, so both must keep the
        // branches in the same order. A value the file lacks leaves its field unset instead of
        // zero.
        for (size_t store = 0; store < tables_.StockFields.size(); ++store)
            if (const auto stock = file.Stock(row, store)) tables_.StockFields[store]->SetAsInteger(*stock);
        table.Post();
    }
    table.First();
    caption_->setText(QString::fromStdString(GoneCaption(Comparison.Gone().size(), file.FileName())));
    setVisible(!Comparison.Gone().empty());
}

void TGonePanel::Clear() {
    tables_.memEstoque.EmptyDataSet();
    hide();
}
