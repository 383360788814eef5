#pragma once

#include "platform/sysutils/SysUtils.h"

#include <string>

// The two settings every number rule is tested under. Expected texts are written for the Brazilian one;
// SwapSeparators turns them into the American form.
inline const TFormatSettings BrazilianNumbers{",", "."};
inline const TFormatSettings AmericanNumbers{".", ","};

inline std::string SwapSeparators(std::string Text) {
    for (char& c : Text) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            c = ',';
    }
    return Text;
}
