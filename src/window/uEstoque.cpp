#include "window/uEstoque.h"

#include "platform/vcl/Forms.h"
#include "window/StockGridColumns.h"

#include <QCloseEvent>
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
}

void TForm1::BindHandlers() {
    Button1->OnClick = [this](QObject* Sender) { Button1Click(Sender); };
    DataSource1.SetDataSet(&memEstoque);
    DBGrid1->SetDataSource(&DataSource1);
}

void TForm1::Button1Click(QObject*) {
    // The button stays enabled, but a click that comes in while a refresh runs starts no second one.
    if (refreshing_) return;
    {
        const TFlagScope running(refreshing_);
        sinceMessages_.invalidate();
        RefreshStock(*this, Queries(), *this);
    }
    if (closeRequested_) QTimer::singleShot(0, this, &QWidget::close);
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
    constexpr qint64 IntervalMs = 4;
    if (sinceMessages_.isValid() && sinceMessages_.elapsed() < IntervalMs) return;
    Application->ProcessMessages();
    sinceMessages_.start();
}
