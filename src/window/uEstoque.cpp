#include "window/uEstoque.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/Handlers.h"
#include "stock/CsvExport.h"
#include "window/StockGridColumns.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

TForm1* Form1 = nullptr;

namespace {

const QString FontName = QStringLiteral("Tahoma");
constexpr int FontHeight = 11;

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
    label->setFont(DesignFont(FontName, FontHeight, Bold));
    label->SetAlignment(Alignment);
    label->setGeometry(Designed);
    label->SetCaption(Caption);
    return label;
}

} // namespace

TForm1::TForm1() : TForm1(LoadStoreSettings(FindStoreSettings())) {}

TForm1::TForm1(const TStoreSettings& Settings) : TStores(Settings) {
    setWindowTitle(QStringLiteral("Oskavet"));
    setFont(DesignFont(FontName, FontHeight));
    resize(770, 420);
    CreateControls();
    BindHandlers();
    CreateFindBar();
    CreateGridActions();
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
    DBGrid1->SetColumns(StockGridColumns());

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
    Label1 = MakeLabel(Panel1, "TOTAL VALOR DE CUSTO", true, taLeftJustify, {96, 7, 133, 13});
    Label2 = MakeLabel(Panel1, "TOTAL VALOR DE VENDA", true, taLeftJustify, {97, 22, 132, 13});
    // The totals are designed 22 wide at left 312: their right edge stays at 334 whatever they show.
    Label3 = MakeLabel(Panel1, "0,00", false, taRightJustify, {312, 7, 22, 13});
    Label4 = MakeLabel(Panel1, "0,00", false, taRightJustify, {312, 22, 22, 13});
    Label3->SetFontColor(clNavy);
    Label4->SetFontColor(clNavy);
    // Right of the totals, whose right edge never moves; shown only while a refresh waits on the stores.
    Label5 = MakeLabel(Panel1, "", false, taLeftJustify, {350, 15, 0, 13});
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
    const TFlagScope running(refreshing_);
    messages_.Reset();
    sinceRefreshStart_.start();
    // The marks tell what the last refresh could not read: this run tells it anew.
    DBGrid1->ClearTitleMarks();
    RefreshStockLogged(*this, Queries(), *this, log_);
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
}

void TForm1::SetSaleTotal(const std::string& Text) {
    Label4->SetCaption(Text);
}

int TForm1::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    return Application->MessageBox(Text, Caption, Flags);
}

// Looking at the message queue after every row costs more than the row itself on a large catalog. Looking
// at most every few milliseconds handles every message well within a frame of the screen, so the window
// stays as responsive as it would be otherwise.
void TForm1::ProcessMessages() {
    if (!messages_.Due()) return;
    Application->ProcessMessages();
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

void TForm1::StoresBeingRead(TStoreWaits Waits) {
    storeWaits_ = std::move(Waits);
    if (storeWaits_)
        storeWaitTimer_->start();
    else
        storeWaitTimer_->stop();
    ShowStoreWaits();
}

void TForm1::ShowStoreWaits() {
    const std::string text = storeWaits_ ? StoreWaitText(storeWaits_()) : std::string();
    Label5->SetCaption(text);
    Label5->setVisible(!text.empty());
}

void TForm1::BranchUnread(const TUnreadBranch& Branch) {
    const QString time = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    DBGrid1->SetTitleMark(Branch.FieldName,
                          Branch.Branch + ": não foi possível ler às " + time.toStdString() + "\n" + Branch.Reason);
}

void TForm1::RefreshEnded(const TRefreshSummary& Summary) {
    const double seconds = static_cast<double>(sinceRefreshStart_.elapsed()) / 1000.0;
    std::string text = "Última atualização: terminou às " +
                       QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString() + " e levou " +
                       FloatToStr(static_cast<long double>(Round(seconds * 10)) / 10, FormatSettings()) + " s\n" +
                       "Produtos: " + std::to_string(Summary.Products) + "\n" +
                       "Códigos ativos de cada filial sem produto ativo na central:";
    for (const auto& branch : Summary.Branches)
        text += "\n    " + branch.Branch + ": " + (branch.Read ? std::to_string(branch.WithoutProduct) : "não lida");
    Panel1->setToolTip(QString::fromStdString(text));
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
    const auto action = [this](const char* Text, const QKeySequence& Keys, QWidget* Owner, Qt::ShortcutContext Context,
                               const std::function<void()>& Handler) {
        auto* result = new QAction(QString::fromUtf8(Text), Owner);
        result->setShortcut(Keys);
        result->setShortcutContext(Context);
        Owner->addAction(result);
        connect(result, &QAction::triggered, this, [Handler] { InvokeHandler(Handler); });
        return result;
    };
    CopyRowAction =
        action("Copiar linha", QKeySequence::Copy, DBGrid1, Qt::WidgetShortcut, [this] { CopyCurrentRow(); });
    CopyAllAction = action("Copiar tudo", {}, DBGrid1, Qt::WidgetShortcut, [this] { CopyAllRows(); });
    ExportAction = action("Exportar CSV…", {}, DBGrid1, Qt::WidgetShortcut, [this] { ExportClick(); });
    FindAction = action("Localizar…", QKeySequence::Find, this, Qt::WindowShortcut, [this] { ShowFindBar(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this, &TForm1::ShowGridMenu);
}

void TForm1::ShowGridMenu(const QPoint& Position) {
    QMenu menu(this);
    menu.addActions({CopyRowAction, CopyAllAction});
    menu.addSeparator();
    menu.addAction(ExportAction);
    menu.addSeparator();
    menu.addAction(FindAction);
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

TTableCells TForm1::GridCells() {
    std::vector<TTableColumn> columns;
    for (const auto& column : DBGrid1->Columns())
        columns.push_back({column.FieldName, column.Title});
    return TTableCells(memEstoque, columns);
}

void TForm1::CopyRows(int FirstRecNo, int LastRecNo) {
    const TClipboardTable table = ::CopyRows(GridCells(), FirstRecNo, LastRecNo);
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

void TForm1::ExportClick() {
    if (refreshing_) return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar CSV"), QStringLiteral("estoque.csv"), QStringLiteral("Arquivos CSV (*.csv)"));
    if (!path.isEmpty()) ExportCsvTo(path);
}

bool TForm1::ExportCsvTo(const QString& Path) {
    const TTableCells cells = GridCells();
    QProgressDialog progress(QStringLiteral("Exportando ") + Path, QStringLiteral("Cancelar"), 0, cells.RowCount(),
                             this);
    progress.setWindowTitle(QStringLiteral("Exportar CSV"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ExportProgressDelayMs);
    progress.setValue(0);
    return ExportCsv(std::filesystem::path(Path.toStdString()), cells, FormatSettings(), [&progress](int Rows) {
        progress.setValue(Rows);
        return !progress.wasCanceled();
    });
}
