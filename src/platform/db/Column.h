#pragma once

#include "platform/sysutils/Colors.h"

#include <optional>
#include <string>

// One column of a data grid: the field it shows, its title and how it looks. Plain data, so that what a grid shows
// is described once below the widgets, for the grid and for whatever writes the same columns without one.
struct TColumn {
    std::string FieldName;
    std::string Title;
    // None: worked out from the field's display width and the title.
    std::optional<int> Width;
    // None: the grid's own colour.
    std::optional<TColor> Color;
};
