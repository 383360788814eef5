#include "window/uEstoque.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Handlers.h"
#include "stock/PagePlan.h"
#include "stock/StockColumns.h"
#include "stock/StockExportFile.h"
#include "window/ProgramName.h"
#include "window/StockDocuments.h"
#include "window/StockWindowFont.h"
#include "window/WindowAction.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {

// The totals' designed right edge, from which they grow to the left.
constexpr int TotalsRight = 334;
constexpr int TotalGap = 8;
// What the totals show until a refresh tells them.
constexpr const char* NoTotal = "0,00";

// A total keeps its designed right edge while it fits; a larger one (up to 922.337.203.685.477,58) moves right, so as
// never to be drawn over the end of its caption.
void PlaceTotal(TLabel& Total, const TLabel& Caption) {
    const int left = std::max(TotalsRight - Total.width(), Caption.geometry().right() + 1 + TotalGap);
    Total.move(left, Total.y());
}

// Clears a flag on every way out of a scope.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : flag_(Flag) { flag_ = true; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;
    ~TFlagScope() { flag_ = false; }

private:
    bool& flag_;
};

// An auto-sized label placed as designed; a right-justified one keeps the right edge of its designed width.
TLabel* MakeLabel(QWidget* Parent, const std::string& Caption, bool Bold, TAlignment Alignment, QRect Designed) {
    auto* label = new TLabel(Parent);
    label->setFont(StockWindowFont(Bold));
    label->SetAlignment(Alignment);
    label->setGeometry(Designed);
    label->SetCaption(Caption);
    return label;
}

} // namespace

TForm1::TForm1() : TForm1(LoadStoreSettings(FindStoreSettings())) {}

TForm1::TForm1(const TStoreSettings& Settings) : TStockTables(BranchesOf(Settings)), TStores(Settings) {
    setWindowTitle(QString::fromUtf8(ProgramName));
    setFont(StockWindowFont());
    resize(770, 420);
    CreateControls();
    BindHandlers();
    CreateFindBar();
    CreateFilterBar();
    CreateGridActions();
    Documents1 = new TStockDocumentActions(*this, *DBGrid1, *this);
    CreateSummaryPanel();
    CreateComparison();
    view_.SetBreathe([this] { HandleEvents(false); });
}

TForm1::~TForm1() {
    // The grid is destroyed with the widgets, after the data source it is bound to.
    DBGrid1->SetDataSource(nullptr);
}

void TForm1::CreateControls() {
    Gauge1 = new TGauge(this);
    Gauge1->setFixedHeight(21);
    Gauge1->SetForeColor(clNavy);
    Gauge1->SetProgress(0);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setFont(font());
    DBGrid1->SetColumns(StockColumns(Branches()));

    Panel1 = new TPanel(this);
    Panel1->setFixedHeight(41);
    Button1 = new TButton(Panel1);
    Button1->SetCaption("Atualizar");
    Button1->setGeometry(8, 8, 75, 25);
    CreateLabels();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Gauge1);

    setTabOrder(DBGrid1, Button1);
}

void TForm1::CreateLabels() {
    using enum TAlignment;
    Label1 = MakeLabel(Panel1, CostTotalCaption, true, taLeftJustify, {96, 7, 133, 13});
    Label2 = MakeLabel(Panel1, SaleTotalCaption, true, taLeftJustify, {97, 22, 132, 13});
    // The totals are designed 22 wide at left 312: their right edge stays at 334 while they fit (see PlaceTotal).
    Label3 = MakeLabel(Panel1, NoTotal, false, taRightJustify, {312, 7, 22, 13});
    Label4 = MakeLabel(Panel1, NoTotal, false, taRightJustify, {312, 22, 22, 13});
    Label3->SetFontColor(clNavy);
    Label4->SetFontColor(clNavy);
    // Right of the totals; shown only while a refresh waits on the stores.
    Label5 = MakeLabel(Panel1, "", false, taLeftJustify, {TotalsRight + 16, 15, 0, 13});
    Label5->hide();
    storeWaitTimer_ = new QTimer(this);
    storeWaitTimer_->setInterval(500);
    connect(storeWaitTimer_, &QTimer::timeout, this, &TForm1::ShowStoreWaits);
}

void TForm1::BindHandlers() {
    Button1->OnClick = [this](QObject* Sender) { Button1Click(Sender); };
    DataSource1.SetDataSet(&memEstoque);
    DBGrid1->SetDataSource(&DataSource1);
}

void TForm1::Button1Click(QObject*) {
    // The button stays enabled, but a click that comes in while a refresh runs starts no second one.
    if (refreshing_) return;
    // A close that came during the run is carried out once it ended, however it ended.
    const auto closeAfterRun = qScopeGuard([this] {
        if (closeRequested_) QTimer::singleShot(0, this, &QWidget::close);
    });
    // Once the run is over, whatever its end: a comparison may open or close again.
    const auto enableAfterRun = qScopeGuard([this] { EnableComparisonActions(); });
    const TFlagScope running(refreshing_);
    messages_.Reset();
    sinceRefreshStart_.start();
    // Until this run ends, the grid holds no rows that a document could date and total.
    lastRefreshEnd_ = 0;
    Documents1->EnableActions();
    EnableComparisonActions();
    // The marks tell what the last refresh could not read: this run tells it anew.
    DBGrid1->ClearTitleMarks();
    unreadFields_.clear();
    // The run fills the table in the store's order; the sort and the filters come back over the new rows, with the
    // product that was current still current when it is there.
    const bool viewed = memEstoque.HasView();
    const std::optional<int> current = viewed && memEstoque.RecNo() > 0 && !memEstoquecodprod->IsNull()
                                           ? std::optional<int>(memEstoquecodprod->AsInteger())
                                           : std::nullopt;
    view_.Suspend();
    const auto reapply = [this, viewed, current] {
        if (Closing()) return;
        view_.SetReadBranches(BranchFieldsRead(Branches(), unreadFields_));
        if (compareFile_) CompareAgain();
        ApplyView(view_.Sort(), view_.Filter());
        if (viewed && current) memEstoque.Locate("codprod", std::to_string(*current));
    };
    try {
        RefreshStockLogged(*this, Queries(), *this, log_);
    } catch (...) {
        // The rows a failed run left are shown through the view too. The run's failure is the one reported: a view
        // that cannot be applied to what it left (totals beyond range) follows from it.
        try {
            reapply();
        } catch (const std::exception&) {
        }
        throw;
    }
    reapply();
}

void TForm1::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (shown_) return;
    shown_ = true;
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm1::closeEvent(QCloseEvent* Event) {
    if (!refreshing_) return QWidget::closeEvent(Event);
    closeRequested_ = true;
    Event->ignore();
}

void TForm1::SetGaugeVisible(bool Visible) {
    Gauge1->setVisible(Visible);
}

void TForm1::SetGaugeMaxValue(int MaxValue) {
    Gauge1->SetMaxValue(MaxValue);
}

void TForm1::SetGaugeProgress(int Progress) {
    Gauge1->SetProgress(Progress);
}

void TForm1::SetCostTotal(const std::string& Text) {
    Label3->SetCaption(Text);
    PlaceTotal(*Label3, *Label1);
}

void TForm1::SetSaleTotal(const std::string& Text) {
    Label4->SetCaption(Text);
    PlaceTotal(*Label4, *Label2);
}

int TForm1::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    return Application->MessageBox(Text, Caption, Flags);
}

// A refresh's turns take the user's input too: a click that comes meanwhile starts no second run, and a close ends it.
void TForm1::ProcessMessages() {
    HandleEvents(true);
}

// Looking at the message queue after every row costs more than the row itself on a large catalog. Looking
// at most every few milliseconds handles every message well within a frame of the screen, so the window
// stays as responsive as it would be otherwise.
// Without the user's input, the window paints and its timers run while a view is worked out or an export starts;
// what the user does waits until the rows are shown or the export's box stands over the window, so that no sort,
// filter, refresh or deletion starts inside another piece of work over the same rows.
void TForm1::HandleEvents(bool UserInput) {
    if (!messages_.Due()) return;
    if (UserInput)
        Application->ProcessMessages();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    messages_.Start();
}

// The run waits for a store's result here with the window live: each pass of the loop sleeps until an event
// comes, the reading thread's wake-up among them.
bool TForm1::WaitUntil(const std::function<bool()>& Ready) {
    for (;;) {
        if (Closing()) return false;
        if (Ready()) return true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Runs on a reading thread: wakes the loop above, which looks again.
void TForm1::WakeUp() {
    wake_.Wake();
}

// The application object takes a close of the main form as the end of the program and never passes it on to the
// form: the run ends for that too, or the program would wait for the run's stores before it ends.
bool TForm1::Closing() const {
    return closeRequested_ || (Application && Application->Terminated());
}

void TForm1::StoresBeingRead(const TStoreWaits& Waits) {
    storeWaits_ = Waits;
    if (storeWaits_)
        storeWaitTimer_->start();
    else
        storeWaitTimer_->stop();
    ShowStoreWaits();
}

void TForm1::ShowStoreWaits() {
    const std::string text = storeWaits_ ? StoreWaitText(storeWaits_(), SilenceShown) : std::string();
    int totalsRight = std::max({TotalsRight, Label3->geometry().right() + 1, Label4->geometry().right() + 1});
    // After a comparison's line, when one is open.
    for (const TLabel* label : {Label6, Label7, Label8})
        if (label->isVisibleTo(Panel1)) totalsRight = std::max(totalsRight, label->geometry().right() + 1);
    Label5->move(totalsRight + 16, Label5->y());
    Label5->SetCaption(text);
    Label5->setVisible(!text.empty());
}

void TForm1::BranchUnread(const TUnreadBranch& Branch) {
    unreadFields_.push_back(Branch.FieldName);
    DBGrid1->SetTitleMark(Branch.FieldName, UnreadBranchMark(Branch, QTime::currentTime()));
}

void TForm1::RefreshEnded(const TRefreshSummary& Summary) {
    lastRefresh_ = Summary;
    lastRefreshEnd_ = std::time(nullptr);
    const double seconds = static_cast<double>(sinceRefreshStart_.elapsed()) / 1000.0;
    std::string text = "Última atualização: terminou às " +
                       QTime::currentTime().toString(QString::fromLatin1(TimeOfDayFormat)).toStdString() + " e levou " +
                       FloatToStr(static_cast<long double>(Round(seconds * 10)) / 10, FormatSettings()) + " s\n" +
                       "Produtos: " + std::to_string(Summary.Products) + "\n" +
                       "Códigos ativos de cada filial sem produto ativo na central:";
    for (const auto& branch : Summary.Branches)
        text +=
            "\n    " + branch.Branch + ": " + (branch.Read ? std::to_string(branch.WithoutProduct) : UnreadStoreText);
    Panel1->setToolTip(QString::fromStdString(text));
    Documents1->EnableActions();
}

void TForm1::CreateFindBar() {
    FindBar1 = new TFindBar(this);
    FindBar1->hide();
    // Between the grid and the gauge.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, FindBar1);
    const auto find = [this](TFindDirection Direction, bool IncludeCurrent) {
        return [this, Direction, IncludeCurrent] {
            InvokeHandler([this, Direction, IncludeCurrent] { FindFromBar(Direction, IncludeCurrent); });
        };
    };
    connect(FindBar1, &TFindBar::TextEdited, this, find(TFindDirection::Forward, true));
    connect(FindBar1, &TFindBar::FindNext, this, find(TFindDirection::Forward, false));
    connect(FindBar1, &TFindBar::FindPrevious, this, find(TFindDirection::Backward, false));
    connect(FindBar1, &TFindBar::Closed, this, &TForm1::CloseFindBar);
}

void TForm1::CreateGridActions() {
    const auto gridAction = [this](const char* Text, const QKeySequence& Keys, const std::function<void()>& Handler) {
        return NewAction(DBGrid1, QString::fromUtf8(Text), Keys, Qt::WidgetShortcut, Handler);
    };
    CopyRowAction = gridAction("Copiar linha", QKeySequence::Copy, [this] { CopyCurrentRow(); });
    CopyAllAction = gridAction("Copiar tudo", {}, [this] { CopyAllRows(); });
    FindAction = NewAction(this, QStringLiteral("Localizar…"), QKeySequence::Find, Qt::WindowShortcut,
                           [this] { ShowFindBar(); });
    FilterAction = NewAction(this, QStringLiteral("Filtrar…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                             Qt::WindowShortcut, [this] { ShowFilterBar(); });
    StoreOrderAction = NewAction(this, QStringLiteral("Ordem da loja"), [this] { SortBy(-1, Qt::AscendingOrder); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TForm1::ShowGridMenu);
    auto* titles = DBGrid1->horizontalHeader();
    connect(titles, &QHeaderView::sectionClicked, this,
            [this](int Column) { InvokeHandler([this, Column] { TitleClick(Column); }); });
    titles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(titles, &QWidget::customContextMenuRequested, this, &TForm1::ShowTitleMenu);
}

// Each column sorted either way, for the keyboard as well as the mouse: the grid's context menu opens with the
// menu key or Shift+F10.
QMenu* TForm1::SortMenu(QWidget* Parent) {
    auto* menu = new QMenu(QStringLiteral("Ordenar por"), Parent);
    const auto& columns = DBGrid1->Columns();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        const QString title = QString::fromStdString(columns[static_cast<size_t>(column)].Title);
        for (const auto& [direction, word] :
             {std::pair{Qt::AscendingOrder, "crescente"}, {Qt::DescendingOrder, "decrescente"}}) {
            const Qt::SortOrder order = direction;
            auto* entry = NewAction(menu, title + QStringLiteral(" (") + QString::fromUtf8(word) + QStringLiteral(")"),
                                    [this, column, order] { SortBy(column, order); });
            entry->setCheckable(true);
            entry->setChecked(DBGrid1->SortMarkColumn() == column && DBGrid1->SortMarkOrder() == order);
        }
    }
    menu->addSeparator();
    menu->addAction(StoreOrderAction);
    return menu;
}

void TForm1::ShowTitleMenu(const QPoint& Position) {
    auto* titles = DBGrid1->horizontalHeader();
    const int column = titles->logicalIndexAt(Position);
    if (column < 0) return;
    QMenu menu(this);
    NewAction(&menu, QStringLiteral("Ordenar crescente"), [this, column] { SortBy(column, Qt::AscendingOrder); });
    NewAction(&menu, QStringLiteral("Ordenar decrescente"), [this, column] { SortBy(column, Qt::DescendingOrder); });
    menu.addAction(StoreOrderAction);
    menu.exec(titles->viewport()->mapToGlobal(Position));
}

void TForm1::TitleClick(int Column) {
    if (DBGrid1->SortMarkColumn() != Column) return SortBy(Column, Qt::AscendingOrder);
    if (DBGrid1->SortMarkOrder() == Qt::AscendingOrder) return SortBy(Column, Qt::DescendingOrder);
    SortBy(-1, Qt::AscendingOrder);
}

void TForm1::SortBy(int Column, Qt::SortOrder Order) {
    if (refreshing_) return;
    std::optional<TStockSort> sort;
    if (Column >= 0)
        sort = TStockSort{DBGrid1->Columns()[static_cast<size_t>(Column)].FieldName,
                          Order == Qt::AscendingOrder ? TSortDirection::Ascending : TSortDirection::Descending};
    ApplyView(sort, view_.Filter());
}

void TForm1::ApplyView(const std::optional<TStockSort>& Sort, const TStockFilter& Filter) {
    // A million rows take a moment the first time a column is read.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    messages_.Reset();
    view_.SetReadBranches(BranchFieldsRead(Branches(), unreadFields_));
    view_.Apply(Sort, Filter);
    int column = -1;
    const auto& columns = DBGrid1->Columns();
    for (size_t i = 0; Sort && i < columns.size(); ++i)
        if (columns[i].FieldName == Sort->FieldName) column = static_cast<int>(i);
    DBGrid1->SetSortMark(column, Sort && Sort->Direction == TSortDirection::Descending ? Qt::DescendingOrder
                                                                                       : Qt::AscendingOrder);
    ShowViewCounts();
    UpdateSummary();
}

void TForm1::ShowViewCounts() {
    FilterBar1->ShowCounts(QString::fromStdString(view_.CountText(FormatSettings())),
                           view_.Filter().Any() ? std::optional(view_.ShownTotals()) : std::nullopt);
}

void TForm1::CreateFilterBar() {
    FilterBar1 = new TFilterBar(this);
    FilterBar1->hide();
    // Between the panel and the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, FilterBar1);
    connect(FilterBar1, &TFilterBar::Changed, this, [this] {
        InvokeHandler([this] {
            if (!refreshing_) ApplyView(view_.Sort(), FilterBar1->Filter());
        });
    });
    connect(FilterBar1, &TFilterBar::Closed, this, &TForm1::CloseFilterBar);
}

void TForm1::ShowFilterBar() {
    FilterBar1->show();
    ShowViewCounts();
    FilterBar1->Edit()->setFocus(Qt::ShortcutFocusReason);
    FilterBar1->Edit()->selectAll();
}

void TForm1::CloseFilterBar() {
    FilterBar1->Clear();
    FilterBar1->hide();
    if (!refreshing_) InvokeHandler([this] { ApplyView(view_.Sort(), {}); });
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowGridMenu(const QPoint& Position) {
    QMenu menu(this);
    // A disabled entry tells why.
    menu.setToolTipsVisible(true);
    menu.addActions({CopyRowAction, CopyAllAction});
    menu.addSeparator();
    menu.addActions({Documents1->ExportAction, Documents1->ExportXlsxAction, Documents1->ExportPdfAction});
    menu.addSeparator();
    menu.addAction(Documents1->PrintAction);
    menu.addSeparator();
    menu.addAction(FindAction);
    menu.addAction(FilterAction);
    menu.addMenu(SortMenu(&menu));
    menu.addSeparator();
    menu.addAction(SummaryAction);
    menu.addSeparator();
    menu.addActions({CompareAction, CloseCompareAction});
    menu.exec(DBGrid1->viewport()->mapToGlobal(Position));
}

void TForm1::ShowFindBar() {
    FindBar1->show();
    // The row found stays in sight while the focus is in the bar.
    DBGrid1->SetAlwaysShowSelection(true);
    FindBar1->Edit()->setFocus(Qt::ShortcutFocusReason);
    FindBar1->Edit()->selectAll();
    // The folded descriptions are built now rather than at the first keystroke.
    if (!refreshing_) find_.Prepare();
}

void TForm1::CloseFindBar() {
    FindBar1->hide();
    DBGrid1->SetAlwaysShowSelection(false);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// The bar works on the table as it stands; during a refresh the table is being rebuilt and it does nothing.
void TForm1::FindFromBar(TFindDirection Direction, bool IncludeCurrent) {
    if (refreshing_) return;
    const std::string text = FindBar1->Text().toStdString();
    if (text.empty()) return FindBar1->ShowFound();
    const int current = memEstoque.Active() ? memEstoque.RecNo() : 0;
    const auto hit = find_.Find(text, current, Direction, IncludeCurrent);
    if (!hit) return FindBar1->ShowNotFound();
    memEstoque.SetRecNo(hit->RecNo);
    if (!hit->Wrapped) return FindBar1->ShowFound();
    FindBar1->ShowFound(Direction == TFindDirection::Forward ? QStringLiteral("Fim da lista: continuou do início")
                                                             : QStringLiteral("Início da lista: continuou do fim"));
}

std::vector<TTableColumn> TForm1::GridColumns() const {
    std::vector<TTableColumn> columns;
    for (const auto& column : DBGrid1->Columns())
        columns.push_back({column.FieldName, column.Title});
    return columns;
}

TTableCells TForm1::GridCells() {
    if (!comparison_) return TTableCells(memEstoque, GridColumns());
    // The documents list the gone products too, after the rows shown, which keep their numbers.
    comparedRows_.reset();
    comparedRows_.emplace(*this, view_, *comparison_, [this] { HandleEvents(false); });
    return TTableCells(comparedRows_->Table(), GridColumns());
}

void TForm1::CopyRows(int FirstRecNo, int LastRecNo) {
    // The grid's rows as it shows them: a copy takes no gone product.
    const TClipboardTable table = ::CopyRows(TTableCells(memEstoque, GridColumns()), FirstRecNo, LastRecNo);
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(table.Plain));
    data->setHtml(QString::fromStdString(table.Html));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TForm1::CopyCurrentRow() {
    if (refreshing_ || !memEstoque.Active() || memEstoque.RecNo() == 0) return;
    CopyRows(memEstoque.RecNo(), memEstoque.RecNo());
}

void TForm1::CopyAllRows() {
    if (refreshing_ || !memEstoque.Active()) return;
    // A large table takes a few seconds to copy.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    CopyRows(1, memEstoque.RecordCount());
}

bool TForm1::HoldsRefreshedRows() const {
    return lastRefreshEnd_ != 0 && memEstoque.Active();
}

void TForm1::StartLongWork() {
    messages_.Reset();
}

// The documents look like the grid and tell what the panel and the titles' marks tell.
TStockDocumentFacts TForm1::DocumentFacts() {
    std::vector<TTotalLook> totals = StockTotals(*this, lastRefresh_, Label3->Caption(), Label4->Caption());
    if (comparison_)
        for (auto& total : ComparisonTotals(*this, *comparison_))
            totals.push_back(std::move(total));
    TStockDocumentFacts facts = StockDocumentFacts(StockGridLook(*DBGrid1, std::move(totals)), view_, lastRefreshEnd_);
    if (comparison_) facts.Filter = ComparisonFactsText(*comparison_, facts.Filter);
    facts.Summary = SummaryOfView();
    return facts;
}

TStoreSummary TForm1::SummaryOfView() {
    messages_.Reset();
    return TStoreSummary::Of(*this, StockGridLook(*DBGrid1, {}).MarksByField(), [this] { HandleEvents(false); });
}

void TForm1::CreateSummaryPanel() {
    SummaryPanel1 = new TStoreSummaryPanel(this);
    SummaryPanel1->hide();
    // Between the grid and the find bar.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(DBGrid1) + 1, SummaryPanel1);
    SummaryAction = NewToggleAction(this, QString::fromUtf8(StoreSummaryTitle), QKeySequence(Qt::CTRL | Qt::Key_R),
                                    Qt::WindowShortcut, [this](bool Checked) { ShowSummary(Checked); });
}

void TForm1::ShowSummary(bool Visible) {
    // The action's check mark and the panel go together: a call that changes the mark comes back through it.
    if (SummaryAction->isChecked() != Visible) return SummaryAction->setChecked(Visible);
    SummaryPanel1->setVisible(Visible);
    // A refresh that runs rebuilds the rows: the panel catches up when the run applies the view to its rows.
    if (!refreshing_) UpdateSummary();
}

// Worked out only while the panel shows: closed, it costs nothing.
void TForm1::UpdateSummary() {
    if (SummaryPanel1->isHidden()) return;
    const TStoreSummary summary = SummaryOfView();
    SummaryPanel1->Show(summary, summary.Titles(), FilterText(view_.Filter(), view_.CountText(FormatSettings())));
}

// The current product's code, for a change of the view to find it again; empty when there is none.
std::string TForm1::CurrentCode() const {
    if (!memEstoque.Active() || memEstoque.RecNo() == 0 || memEstoquecodprod->IsNull()) return {};
    return std::to_string(memEstoquecodprod->AsInteger());
}

void TForm1::CreateComparison() {
    using enum TAlignment;
    // Right of the grand totals, each difference on its total's line, then the counts.
    Label6 = MakeLabel(Panel1, "", false, taLeftJustify, {TotalsRight + 16, 7, 0, 13});
    Label7 = MakeLabel(Panel1, "", false, taLeftJustify, {TotalsRight + 16, 22, 0, 13});
    Label8 = MakeLabel(Panel1, "", false, taLeftJustify, {TotalsRight + 16, 15, 0, 13});
    for (TLabel* label : {Label6, Label7, Label8})
        label->hide();
    GonePanel1 = new TGonePanel(Branches(), this);
    GonePanel1->hide();
    // Below the grid, its summary and its find bar, above the gauge.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(FindBar1) + 1, GonePanel1);
    CompareAction = NewAction(this, QString::fromUtf8(CompareTitle), [this] { ChooseComparison(); });
    CloseCompareAction = NewAction(this, QString::fromUtf8(CloseCompareTitle), [this] { CloseComparison(); });
    EnableComparisonActions();
}

void TForm1::EnableComparisonActions() {
    const bool rows = !refreshing_ && HoldsRefreshedRows();
    CompareAction->setEnabled(rows);
    CompareAction->setToolTip(rows ? QString() : QString::fromUtf8(CompareNeedsRowsText));
    CloseCompareAction->setEnabled(!refreshing_ && comparison_.has_value());
}

void TForm1::ChooseComparison() {
    if (refreshing_ || !HoldsRefreshedRows()) return;
    const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8(CompareTitle), QString(),
                                                      QStringLiteral("CSV (*.csv);;Todos os arquivos (*)"));
    if (!path.isEmpty()) OpenComparison(std::filesystem::path(path.toStdString()));
}

void TForm1::OpenComparison(const std::filesystem::path& File) {
    if (refreshing_ || !memEstoque.Active()) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    messages_.Reset();
    // Read whole before anything changes: a file that cannot serve leaves the grid as it was.
    compareFile_ =
        std::make_shared<const TStockExport>(ReadStockExport(File, Branches(), [this] { HandleEvents(false); }));
    const std::string current = CurrentCode();
    CompareAgain();
    ShowColumns(ComparisonColumns(Branches()));
    FilterBar1->SetComparing(true);
    ApplyView(view_.Sort(), view_.Filter());
    if (!current.empty()) memEstoque.Locate("codprod", current);
    EnableComparisonActions();
}

// The comparison made again over the rows as they are now, which it reads without the view.
void TForm1::CompareAgain() {
    view_.Suspend();
    comparison_.reset();
    comparison_.emplace(*this, compareFile_, BranchFieldsRead(Branches(), unreadFields_),
                        [this] { HandleEvents(false); });
    comparisonFields_.SetComparison(&*comparison_);
    view_.SetComparison(&*comparison_);
    GonePanel1->Show(*comparison_);
    ShowComparisonTotals();
}

void TForm1::CloseComparison() {
    if (refreshing_ || !comparison_) return;
    const std::string current = CurrentCode();
    std::optional<TStockSort> sort = view_.Sort();
    // A sort by a column that goes puts back the store's order.
    if (sort && !StockColumnField(StockColumnTitle(sort->FieldName, Branches()), Branches())) sort.reset();
    view_.Suspend();
    FilterBar1->SetComparing(false);
    view_.SetComparison(nullptr);
    comparisonFields_.SetComparison(nullptr);
    comparedRows_.reset();
    comparison_.reset();
    compareFile_.reset();
    GonePanel1->Clear();
    for (TLabel* label : {Label6, Label7, Label8})
        label->hide();
    ShowColumns(StockColumns(Branches()));
    ApplyView(sort, FilterBar1->Filter());
    if (!current.empty()) memEstoque.Locate("codprod", current);
    EnableComparisonActions();
}

// The grid's columns, with the marks of the branches the last refresh could not read kept on their titles.
void TForm1::ShowColumns(std::vector<TColumn> Columns) {
    const std::map<std::string, std::string> marks = StockGridLook(*DBGrid1, {}).MarksByField();
    DBGrid1->SetColumns(std::move(Columns));
    for (const auto& [field, mark] : marks)
        DBGrid1->SetTitleMark(field, mark);
}

void TForm1::ShowComparisonTotals() {
    const auto show = [](TLabel* Label, const std::string& Text) {
        Label->SetCaption(Text);
        Label->show();
    };
    const int right = std::max({TotalsRight, Label3->geometry().right() + 1, Label4->geometry().right() + 1});
    show(Label6, "dif. " + DifferenceText(comparison_->CostDifference(), FormatSettings()));
    show(Label7, "dif. " + DifferenceText(comparison_->SaleDifference(), FormatSettings()));
    Label6->move(right + 16, Label6->y());
    Label7->move(right + 16, Label7->y());
    const int differences = std::max(Label6->geometry().right(), Label7->geometry().right()) + 1;
    show(Label8, comparison_->CountsText());
    Label8->move(differences + 16, Label8->y());
}
