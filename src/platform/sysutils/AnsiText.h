#pragma once

#include <string>
#include <string_view>

// The stores' workstations use the Western European ANSI code page, Windows-1252. The program's own
// text is UTF-8; 8-bit text from string fields and from the wire is converted at the boundary.

// UTF-8 to Windows-1252. A character the code page lacks, or a malformed byte sequence, becomes '?'.
std::string Utf8ToAnsi(std::string_view Utf8);
// Whether Utf8 is well-formed and every character of it has a byte in Windows-1252.
bool FitsAnsi(std::string_view Utf8);
// Windows-1252 to UTF-8. The five bytes the code page leaves undefined map to the C1 controls of the
// same value, so every byte comes back.
std::string AnsiToUtf8(std::string_view Ansi);
