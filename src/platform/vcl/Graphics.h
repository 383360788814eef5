#pragma once

#include "platform/sysutils/Colors.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

inline QColor ColorToQColor(TColor Color) {
    return QColor(static_cast<int>(Color & 0xFF), static_cast<int>((Color >> 8) & 0xFF),
                  static_cast<int>((Color >> 16) & 0xFF));
}

// The design gives font heights in pixels at 96 DPI; a pixel size keeps them independent of the
// screen's resolution setting.
inline QFont DesignFont(const QString& Name, int Height, bool Bold = false) {
    QFont font(Name);
    font.setPixelSize(Height);
    font.setBold(Bold);
    return font;
}
