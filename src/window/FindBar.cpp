/*
 * Passes typing and search keys in the text box on as signals, then waits to be told the outcome
 * through ShowFound or ShowNotFound. Both go through SetMarked, which keeps marked_ and the box's
 * background in step, so each undoes what the other showed. The keys are caught by an event filter
 * on the text box, before the box handles them itself.
 */
#include "window/FindBar.h"

#include "stock/StockFind.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QColor NotFoundColor(255, 204, 204);
constexpr int FindEditWidth = 240;

} // namespace

TFindBar::TFindBar(QWidget* Parent) : QWidget(Parent), edit_(new QLineEdit(this)), note_(new QLabel(this)) {
    auto* caption = new QLabel(QStringLiteral("Localizar:"), this);
    caption->setBuddy(edit_);
    edit_->setFixedWidth(FindEditWidth);
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QString::fromUtf8(FindPlaceholder));
    edit_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(caption);
    layout->addWidget(edit_);
    layout->addWidget(note_);
    layout->addStretch(1);
    // textEdited, unlike textChanged, stays silent when code sets the text, so only the user's
    // edits are passed on.
    connect(edit_, &QLineEdit::textEdited, this, &TFindBar::TextEdited);
}

QString TFindBar::Text() const {
    return edit_->text();
}

QString TFindBar::Note() const {
    return note_->text();
}

void TFindBar::ShowFound(const QString& Note) {
    SetMarked(false);
    note_->setText(Note);
}

void TFindBar::ShowNotFound() {
    SetMarked(true);
    note_->setText(QStringLiteral("Não encontrado"));
}

void TFindBar::SetMarked(bool Marked) {
    marked_ = Marked;
    QPalette palette = edit_->palette();
    // The normal colour comes from the bar's palette, since the box's own may still hold
    // NotFoundColor from the last search.
    palette.setColor(QPalette::Base, Marked ? NotFoundColor : QWidget::palette().color(QPalette::Base));
    edit_->setPalette(palette);
}

// Enter and F3 go to the next match, with Shift to the previous one; Esc closes the bar.
bool TFindBar::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != edit_ || Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
    const auto* key = static_cast<QKeyEvent*>(Event);
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3:
        emit(shift ? FindPrevious() : FindNext());
        return true;
    case Qt::Key_Escape:
        emit Closed();
        return true;
    default:
        // False lets the text box handle the key as usual; true would swallow ordinary typing.
        return false;
    }
}
