#pragma once

#include <QFrame>

// A plain container in the button-face colour with a raised bevel of one pixel and no caption.
class TPanel : public QFrame {
    Q_OBJECT

public:
    explicit TPanel(QWidget* Parent = nullptr);
};
