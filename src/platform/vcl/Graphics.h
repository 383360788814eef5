#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cstdint>

// A colour as the window's design gives it: 0x00BBGGRR, red in the low byte.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;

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
