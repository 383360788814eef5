#pragma once

#include <cstdint>

// A colour as the window's design gives it: 0x00BBGGRR, red in the low byte. Plain data, so that what is drawn in
// the window's colours (a column's own colour in an export) is described below the widgets.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
