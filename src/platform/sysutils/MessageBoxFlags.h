#pragma once

// The flags and answers of a message box: plain numbers, so that code without the toolkit, the refresh and its
// tests, asks for a box in the same words as the widgets that show it.
constexpr int MB_OK = 0x0;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;
