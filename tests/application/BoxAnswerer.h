#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

// What a message box showed when it opened.
struct ShownBox {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    Qt::WindowModality Modality = Qt::NonModal;
    QPointer<QWidget> Owner;
};

// Plays the user at every message box the program opens: notes what it shows, then presses its first button
// once the box's own message loop runs.
class BoxAnswerer : public QObject {
public:
    // OnAnswered is called with each box right after its button was pressed.
    explicit BoxAnswerer(std::function<void(const ShownBox&)> OnAnswered = {}, QObject* Parent = nullptr);
    const std::vector<ShownBox>& Boxes() const { return boxes_; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void(const ShownBox&)> onAnswered_;
    std::vector<ShownBox> boxes_;
};
