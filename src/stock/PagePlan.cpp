/*
 * Divides rows among pages, where the first page has its own capacity and the later ones share
 * another, and makes the texts and light tints that go with them.
 */
#include "stock/PagePlan.h"

#include <algorithm>

namespace {

std::string Thousands(int Number, const TFormatSettings& Settings) {
    std::string digits = std::to_string(Number);
    // Works from the right, so earlier insertions don't shift later ones: 1234567 is split at 4,
    // then at 1. Up to three digits stay as they are.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), Settings.ThousandSeparator);
    return digits;
}

} // namespace

int TPagePlan::PageCount() const {
    if (Rows <= FirstPageRows) return 1;
    const int rest = Rows - FirstPageRows;
    // Rounds up: 65 rows with 20 on the first page and 30 on later ones leave 45, and (45 + 29) /
    // 30 = 2 more pages.
    return 1 + (rest + PageRows - 1) / PageRows;
}

std::pair<int, int> TPagePlan::RowsOf(int Page) const {
    const int first = Page == 1 ? 1 : 1 + FirstPageRows + (Page - 2) * PageRows;
    const int count = Page == 1 ? FirstPageRows : PageRows;
    // The end is exclusive: with those figures page 3 gives {51, 66}. A page past the last row
    // gets an empty range.
    return {std::min(first, Rows + 1), std::min(first + count, Rows + 1)};
}

std::string PageNumberText(int Page, int Pages, const TFormatSettings& Settings) {
    return "Página " + Thousands(Page, Settings) + " de " + Thousands(Pages, Settings);
}

std::string PageCountQuestion(int Pages, const TFormatSettings& Settings) {
    return "O documento terá " + Thousands(Pages, Settings) + " páginas. Continuar?";
}

std::string FilterText(const TStockFilter& Filter, const std::string& Counts) {
    if (!Filter.Any()) return {};
    std::string text;
    const auto add = [&text](const std::string& Part) { text += (text.empty() ? "" : "; ") + Part; };
    if (!Filter.Text.empty()) add("\"" + Filter.Text + "\"");
    if (Filter.Negative) add(PlainCaption(NegativeFilterCaption));
    if (Filter.Missing) add(PlainCaption(MissingFilterCaption));
    if (Filter.NoStock) add(PlainCaption(NoStockFilterCaption));
    if (Filter.Changed) add(PlainCaption(ChangedFilterCaption));
    return "Filtro: " + text + " — " + Counts;
}

uint32_t LightTint(uint32_t Color) {
    uint32_t light = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t channel = (Color >> shift) & 0xFF;
        // Averages the channel with white, rounding up: 0 becomes 128 and 255 stays 255, so no
        // channel spills into the next.
        light |= ((channel + 0xFF + 1) / 2) << shift;
    }
    return light;
}
