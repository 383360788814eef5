/*
 * Builds the branch columns, each with its name, warning, field name and title, and two lists of
 * indexes that give the order to open and to copy them. The constructors pass each section and
 * name through BranchOf, which fills an empty name from the design's table or from the section
 * itself. A listed set opens and copies in column order, while the design's set keeps its own two
 * orders.
 */
#include "stock/StockBranches.h"

#include "platform/sysutils/AnsiText.h"

#include <algorithm>
#include <array>

namespace {

// The design's three branches, in the order of their columns; their names and boxes are the design's own, São
// Pedro's box included.
struct TDesignBranch {
    std::string_view Section;
    const char* Name;
    const char* Warning;
};

constexpr std::array<TDesignBranch, 3> DesignBranches{{
    {DesignBranchSections[0], "Crato", "Não posso conectar em Crato"},
    {DesignBranchSections[1], "Juazeiro", "Não posso conectar em Juazeiro"},
    {DesignBranchSections[2], "São Pedro", "Não posso conectar em Juazeiro - São Pedro"},
}};

// The design opens Juazeiro, Crato, São Pedro and copies Juazeiro, São Pedro, Crato.
const std::vector<size_t> DesignOpenOrder{1, 0, 2};
// The numbers are positions in DesignBranches: 0 is Crato, 1 Juazeiro, 2 São Pedro.
const std::vector<size_t> DesignCopyOrder{1, 2, 0};

constexpr const char* WarningOpening = "Não posso conectar em ";

const TDesignBranch* DesignBranch(std::string_view Section) {
    const auto found = std::find_if(DesignBranches.begin(), DesignBranches.end(),
                                    [Section](const TDesignBranch& Branch) { return Branch.Section == Section; });
    return found == DesignBranches.end() ? nullptr : &*found;
}

// Windows-1252's lower-case letters and their capitals: ASCII, š œ ž ÿ, and à to þ but ÷.
unsigned char AnsiUpper(unsigned char Byte) {
    if (Byte >= 'a' && Byte <= 'z') return Byte - 0x20;
    // These three have their capitals 0x10 lower, not 0x20: š at 0x9A becomes Š at 0x8A.
    if (Byte == 0x9A || Byte == 0x9C || Byte == 0x9E) return Byte - 0x10;
    if (Byte == 0xFF) return 0x9F;
    // ã at 0xE3 becomes Ã at 0xC3; ß at 0xDF lies below the range and stays as it is.
    if (Byte >= 0xE0 && Byte != 0xF7 && Byte != 0xFF) return Byte - 0x20;
    return Byte;
}

TStockBranch BranchOf(const TBranchNaming& Naming, size_t Index) {
    const TDesignBranch* design = DesignBranch(Naming.Section);
    const std::string name = Naming.Name.empty() ? DefaultBranchName(Naming.Section) : Naming.Name;
    // A design branch keeps its box unless it was given a name of its own.
    const std::string warning = design && Naming.Name.empty() ? design->Warning : WarningOpening + name;
    // São Pedro without a name of its own keeps the design's box; named Centro, it gets "Não posso
    // conectar em Centro". Index alone decides the field name, so moving a branch in the list
    // changes its field.
    return {Naming.Section, name, warning, BranchFieldName(Index), BranchTitle(name)};
}

std::vector<size_t> Sequence(size_t Count) {
    std::vector<size_t> sequence(Count);
    for (size_t index = 0; index < Count; ++index)
        sequence[index] = index;
    return sequence;
}

// The names stay empty on purpose: that is how BranchOf knows to take the design's names and
// boxes.
std::vector<TBranchNaming> DesignNamings() {
    std::vector<TBranchNaming> namings;
    namings.reserve(DesignBranches.size());
    for (const auto& branch : DesignBranches)
        namings.push_back({std::string(branch.Section), {}});
    return namings;
}

} // namespace

TStockBranches::TStockBranches() : TStockBranches(DesignNamings(), false) {}

TStockBranches::TStockBranches(const std::vector<TBranchNaming>& Columns, bool Listed) {
    columns_.reserve(Columns.size());
    for (size_t index = 0; index < Columns.size(); ++index)
        columns_.push_back(BranchOf(Columns[index], index));
    // The design's orders hold the indexes 0 to 2, so a set that is not listed must have exactly
    // three columns, in the design's order.
    openOrder_ = Listed ? Sequence(columns_.size()) : DesignOpenOrder;
    copyOrder_ = Listed ? Sequence(columns_.size()) : DesignCopyOrder;
}

const TStockBranch* TStockBranches::ByField(std::string_view FieldName) const {
    const auto found = std::find_if(columns_.begin(), columns_.end(),
                                    [FieldName](const TStockBranch& Branch) { return Branch.FieldName == FieldName; });
    // The pointer leads into columns_ and lasts only as long as this object keeps its columns.
    return found == columns_.end() ? nullptr : &*found;
}

std::string DefaultBranchName(std::string_view Section) {
    if (const TDesignBranch* design = DesignBranch(Section)) return design->Name;
    return std::string(Section);
}

std::string BranchTitle(std::string_view Name) {
    // In Windows-1252 each letter is one byte, so capitals can be made byte by byte, which UTF-8's
    // two-byte ã would not allow: São Pedro becomes SÃO PEDRO.
    std::string ansi = Utf8ToAnsi(Name);
    std::transform(ansi.begin(), ansi.end(), ansi.begin(),
                   [](char Byte) { return static_cast<char>(AnsiUpper(static_cast<unsigned char>(Byte))); });
    return AnsiToUtf8(ansi);
}

std::string BranchFieldName(size_t Index) {
    // The first branch gets qt2, because qt1 holds the central store's quantity.
    return "qt" + std::to_string(Index + 2);
}
