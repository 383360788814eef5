#pragma once

#include "stock/StockView.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

// The filter row of the stock window, between the panel and the grid: a text box for a code or a part of a
// description, the three filters of the stock (and "Alterados" while a comparison is open), how many products show and,
// while a filter is on, the totals of the rows shown. It only tells what the user asks; the window narrows the rows.
class TFilterBar : public QWidget {
    Q_OBJECT

public:
    explicit TFilterBar(QWidget* Parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QCheckBox* Negative() const { return negative_; }
    QCheckBox* Missing() const { return missing_; }
    QCheckBox* NoStock() const { return noStock_; }
    // "Alterados": shown only while a comparison is open.
    QCheckBox* ChangedCheck() const { return changed_; }
    // Offers "Alterados" while Comparing; without a comparison it is taken away, without a word to the window.
    void SetComparing(bool Comparing);
    TStockFilter Filter() const;
    // Takes every filter away, without a word to the window.
    void Clear();
    // "1.234 de 97.500 produtos", and the totals of the rows shown (none: no filter is on).
    void ShowCounts(const QString& Counts, const std::optional<TShownTotals>& Totals);
    QString Counts() const;
    QString Totals() const;

signals:
    void Changed();
    void Closed();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QCheckBox* AddCheck(const QString& Text);

    QLineEdit* edit_;
    QCheckBox* negative_;
    QCheckBox* missing_;
    QCheckBox* noStock_;
    QCheckBox* changed_;
    QLabel* counts_;
    QLabel* totals_;
};
