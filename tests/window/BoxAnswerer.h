#pragma once

#include <QObject>
#include <QTimer>

#include <string>
#include <vector>

// Answers the program's modal boxes as a user would, pressing their default button, and keeps what they said.
class BoxAnswerer : public QObject {
    Q_OBJECT

public:
    struct Box {
        std::string title;
        std::string text;
        int icon; // QMessageBox::Icon
    };

    BoxAnswerer();
    // The button to press, by its text; empty: the default button.
    void PressNext(std::string Button) { button_ = std::move(Button); }

    std::vector<Box> boxes;

private:
    void Answer();

    QTimer timer_;
    std::string button_;
};
