#pragma once

#include <string>

// An independent model of the conversions between UTF-8 and Windows-1252: the code page's characters from the
// C library's iconv, UTF-8 decoded as the WHATWG Encoding standard states it (each maximal invalid subpart is one
// character that the code page lacks). The five bytes the code page leaves undefined stand for the C1 controls of
// the same value, as the program's conversion documents.
namespace CodePageModel {

// UTF-8 to the code page; a character the code page lacks becomes '?'.
std::string AnsiOf(const std::string& Utf8);
// The code page to UTF-8.
std::string Utf8Of(const std::string& Ansi);

} // namespace CodePageModel
