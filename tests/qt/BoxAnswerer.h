#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

// What a message box showed.
struct ShownBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
    Qt::WindowModality Modality = Qt::NonModal;
    QPointer<QWidget> Owner;
    // Where the box stood on the screen when it was answered, after it had placed itself.
    QPoint Centre;
};

// Plays the user at every message box the program opens: notes what it shows, then, once the box's own message
// loop runs, presses its default button (its first one when it has none), or what AnswerNextWith asked for.
class BoxAnswerer : public QObject {
public:
    // OnAnswered is called with each box right after it was answered.
    explicit BoxAnswerer(std::function<void(const ShownBox&)> OnAnswered = {}, QObject* Parent = nullptr);
    const std::vector<ShownBox>& Boxes() const { return boxes_; }
    // The next box is answered with Button instead; NoButton closes it without a button.
    void AnswerNextWith(QMessageBox::StandardButton Button) { next_ = Button; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Answer(QMessageBox* Box, size_t Index);

    std::function<void(const ShownBox&)> onAnswered_;
    std::vector<ShownBox> boxes_;
    std::optional<QMessageBox::StandardButton> next_;
};
