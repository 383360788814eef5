/*
 * Builds a row of filter widgets and reports what the user does in it through two signals. An edit
 * of the text or a toggled check ends in Changed; the listener can then read the whole state with
 * Filter() and hand the resulting texts back through ShowCounts. SetComparing and Clear alter the
 * same widgets with the row's signals blocked, so their caller must refresh the rows itself.
 */
#include "window/FilterBar.h"

#include "stock/StockFind.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int FilterEditWidth = 200;

} // namespace

TFilterBar::TFilterBar(QWidget* Parent) : QWidget(Parent), edit_(new QLineEdit(this)) {
    auto* caption = new QLabel(QStringLiteral("&Filtrar:"), this);
    caption->setBuddy(edit_);
    edit_->setFixedWidth(FilterEditWidth);
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QString::fromUtf8(FindPlaceholder));
    negative_ = AddCheck(QString::fromUtf8(NegativeFilterCaption));
    missing_ = AddCheck(QString::fromUtf8(MissingFilterCaption));
    noStock_ = AddCheck(QString::fromUtf8(NoStockFilterCaption));
    changed_ = AddCheck(QString::fromUtf8(ChangedFilterCaption));
    changed_->hide();
    counts_ = new QLabel(this);
    totals_ = new QLabel(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{caption, edit_, negative_, missing_, noStock_, changed_, counts_})
        layout->addWidget(widget);
    layout->addSpacing(12);
    layout->addWidget(totals_);
    layout->addStretch(1);
    connect(edit_, &QLineEdit::textChanged, this, &TFilterBar::Changed);
    installEventFilter(this);
    // Key presses reach the focused child first, so the children are watched too. This has to
    // follow their creation: a widget added later would not be covered.
    for (QObject* child : children())
        child->installEventFilter(this);
}

QCheckBox* TFilterBar::AddCheck(const QString& Text) {
    auto* check = new QCheckBox(Text, this);
    connect(check, &QCheckBox::toggled, this, &TFilterBar::Changed);
    return check;
}

TStockFilter TFilterBar::Filter() const {
    // The values are positional and must keep the order of TStockFilter's fields. Text of only
    // spaces is trimmed to empty.
    return {edit_->text().trimmed().toStdString(), negative_->isChecked(), missing_->isChecked(), noStock_->isChecked(),
            changed_->isChecked()};
}

void TFilterBar::SetComparing(bool Comparing) {
    const QSignalBlocker quiet(this);
    // Filter() reads the check even while it is hidden, so a mark left on would go on filtering
    // unseen.
    if (!Comparing) changed_->setChecked(false);
    changed_->setVisible(Comparing);
}

void TFilterBar::Clear() {
    const QSignalBlocker quiet(this);
    edit_->clear();
    for (QCheckBox* check : {negative_, missing_, noStock_, changed_})
        check->setChecked(false);
}

void TFilterBar::ShowCounts(const QString& Counts, const std::optional<TShownTotals>& Totals) {
    counts_->setText(Counts);
    totals_->setText(Totals ? QStringLiteral("Totais dos mostrados: custo %1, venda %2")
                                  .arg(QString::fromStdString(Totals->Cost), QString::fromStdString(Totals->Sale))
                            : QString());
}

QString TFilterBar::Counts() const {
    return counts_->text();
}

QString TFilterBar::Totals() const {
    return totals_->text();
}

// Esc anywhere in the row closes it.
bool TFilterBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Escape)
        return QWidget::eventFilter(Watched, Event);
    // The row neither hides nor clears itself here; that is left to whoever receives Closed.
    // Returning true keeps Esc from the focused widget.
    emit Closed();
    return true;
}
