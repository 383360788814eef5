#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A property that does not hold stops the run with the reason, so that libFuzzer keeps the input as a crash.
template <class Describe> void Require(bool Holds, Describe&& What) {
    if (Holds) return;
    std::string reason = What();
    std::fprintf(stderr, "\nProperty failed: %s\n", reason.c_str());
    std::abort();
}

// A text in double quotes with every byte outside printable ASCII written as \xHH.
inline std::string Quote(const std::string& Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (unsigned char c : Text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
            quoted += static_cast<char>(c);
        else
            quoted += std::string("\\x") + Hex[c >> 4] + Hex[c & 15];
    }
    return quoted + "\"";
}
