#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

// The one-line find bar of the stock window: a text box, and beside it a note on the last search. It only tells
// what the user asks; the window does the finding.
class TFindBar : public QWidget {
    Q_OBJECT

public:
    explicit TFindBar(QWidget* Parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QString Text() const;
    QString Note() const;
    // The box is marked when nothing matches its text.
    bool Marked() const { return marked_; }
    void ShowFound(const QString& Note = {});
    void ShowNotFound();

signals:
    void TextEdited(const QString& Text);
    void FindNext();
    void FindPrevious();
    void Closed();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetMarked(bool Marked);

    QLineEdit* edit_;
    QLabel* note_;
    bool marked_ = false;
};
