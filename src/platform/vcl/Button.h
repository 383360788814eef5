#pragma once

#include "platform/vcl/Handlers.h"

#include <QPushButton>

#include <string>

// A push button that is never the window's default: Space, Enter and Return press it only while it has
// the keyboard focus. OnClick runs with the button as Sender.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* Parent = nullptr);

    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& Value) { setText(QString::fromStdString(Value)); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void Click();
};
