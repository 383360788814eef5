#pragma once

#include "platform/vcl/Graphics.h"

#include <optional>
#include <string>

// One column of a data grid: the field it shows, its title and how it looks.
struct TColumn {
    std::string FieldName;
    std::string Title;
    // None: worked out from the field's display width and the title.
    std::optional<int> Width;
    // None: the grid's own colour.
    std::optional<TColor> Color;
};
