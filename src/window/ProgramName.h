#pragma once

// The program's name, as its window, its boxes, its PDF files and its version line tell it.
inline constexpr const char* ProgramName = "Oskavet";
