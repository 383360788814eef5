#pragma once

#include "stock/StockTables.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the find bar and the filter row look for, as their text boxes tell it: both match a product's code or a part
// of its description.
inline constexpr const char* FindPlaceholder = "código ou descrição";

// A text as find compares it: Windows-1252, lower case, without accents, one byte per character.
std::string FoldForFind(std::string_view Utf8);
// Appends the field's text of the current record, folded so, to Out: straight from the stored bytes.
void AppendFolded(const TStringField& Field, std::string& Out);
// The same for a text as the table stores it, in its code page.
void AppendFolded(std::string_view Ansi, std::string& Out);
// The product code a text of digits alone writes; none for any other text.
std::optional<int64_t> CodeInText(std::string_view Text);

enum class TFindDirection { Forward, Backward };

struct TFindHit {
    int RecNo;    // 1-based row of memEstoque
    bool Wrapped; // the search went past the end (or the start) of the table to reach it
};

// Finds a product of the consolidated table by its code or by a part of its description. The descriptions are
// folded once into one block of text, the first time a search needs them after the table changed, so that each
// keystroke scans plain bytes instead of reading a million rows through their fields.
class TStockFind : private TDataLink {
public:
    explicit TStockFind(TStockTables& Tables);
    ~TStockFind() override;
    TStockFind(const TStockFind&) = delete;
    TStockFind& operator=(const TStockFind&) = delete;

    // Digits alone find the product with that code, and a part of a description when no product has it; any other
    // text finds a description that contains it, ignoring case and accents. The search starts at row CurrentRecNo,
    // or at the row after it in Direction when the current row is passed over, and wraps at the end of the table.
    // None when nothing matches.
    std::optional<TFindHit> Find(std::string_view Text, int CurrentRecNo, TFindDirection Direction,
                                 bool IncludeCurrent);
    // Builds the folded descriptions now unless they are up to date.
    void Prepare();

private:
    void DataEvent(TDataEvent Event) override;
    std::optional<int> FindCode(int64_t Code, int From, TFindDirection Direction) const;
    std::optional<int> FindText(std::string_view Folded, int From, TFindDirection Direction) const;
    std::optional<int> FirstTextHit(std::string_view Folded, int BeginRow, int EndRow) const;
    std::optional<int> LastTextHit(std::string_view Folded, int BeginRow, int EndRow) const;
    int RowAt(size_t Offset) const;
    int Rows() const { return static_cast<int>(codes_.size()); }

    TStockTables& tables_;
    bool stale_ = true;
    // Each row's folded description followed by a NUL, which no search text holds, so no match spans two rows.
    std::string text_;
    std::vector<size_t> starts_; // per row its offset in text_, and the end of text_ last
    std::vector<int64_t> codes_; // per row its code; a null code never matches
};
