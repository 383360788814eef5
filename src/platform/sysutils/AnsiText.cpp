#include "platform/sysutils/AnsiText.h"

#include <cstdint>
#include <optional>

namespace {

// The characters of Windows-1252 at 0x80 to 0x9F; the five undefined bytes stand for the C1 controls.
constexpr char32_t HighBlock[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Utf8Sequence {
    char Bytes[3];
    uint8_t Length;
};

constexpr Utf8Sequence Encode(char32_t CodePoint) {
    if (CodePoint < 0x80) return {{static_cast<char>(CodePoint), 0, 0}, 1};
    if (CodePoint < 0x800)
        return {{static_cast<char>(0xC0 | (CodePoint >> 6)), static_cast<char>(0x80 | (CodePoint & 0x3F)), 0}, 2};
    return {{static_cast<char>(0xE0 | (CodePoint >> 12)), static_cast<char>(0x80 | ((CodePoint >> 6) & 0x3F)),
             static_cast<char>(0x80 | (CodePoint & 0x3F))},
            3};
}

constexpr auto DecodeTable = [] {
    struct Table {
        Utf8Sequence Entries[256];
    } table{};
    for (char32_t byte = 0; byte < 256; ++byte)
        table.Entries[byte] = Encode(byte >= 0x80 && byte < 0xA0 ? HighBlock[byte - 0x80] : byte);
    return table;
}();

constexpr char Substitute = '?';

// The byte of a code point in Windows-1252; none when the code page lacks it.
std::optional<char> AnsiByte(char32_t CodePoint) {
    if (CodePoint < 0x80 || (CodePoint >= 0xA0 && CodePoint <= 0xFF)) return static_cast<char>(CodePoint);
    for (int i = 0; i < 32; ++i) {
        if (HighBlock[i] == CodePoint) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

bool IsContinuation(unsigned char Byte, unsigned char Low = 0x80, unsigned char High = 0xBF) {
    return Byte >= Low && Byte <= High;
}

// Decodes one sequence starting at Text[Position] and moves past it. A malformed sequence is consumed as far as
// it is a valid start (its maximal subpart) and gives none, like a character the code page lacks.
std::optional<char> NextAnsiByte(std::string_view Text, size_t& Position) {
    auto lead = static_cast<unsigned char>(Text[Position++]);
    if (lead < 0x80) return static_cast<char>(lead);
    if (lead < 0xC2 || lead > 0xF4) return std::nullopt;
    int length = lead < 0xE0 ? 2 : (lead < 0xF0 ? 3 : 4);
    // The second byte's range excludes overlong forms, surrogates and code points beyond U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : (lead == 0xF0 ? 0x90 : 0x80);
    unsigned char high = lead == 0xED ? 0x9F : (lead == 0xF4 ? 0x8F : 0xBF);
    char32_t codePoint = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if (Position >= Text.size()) return std::nullopt;
        auto byte = static_cast<unsigned char>(Text[Position]);
        if (!(i == 1 ? IsContinuation(byte, low, high) : IsContinuation(byte))) return std::nullopt;
        codePoint = (codePoint << 6) | (byte & 0x3F);
        ++Position;
    }
    return AnsiByte(codePoint);
}

} // namespace

std::string Utf8ToAnsi(std::string_view Utf8) {
    std::string ansi(Utf8.size(), '\0');
    size_t length = 0;
    for (size_t position = 0; position < Utf8.size();) {
        char c = Utf8[position];
        if (static_cast<unsigned char>(c) < 0x80) {
            ansi[length++] = c;
            ++position;
        } else {
            ansi[length++] = NextAnsiByte(Utf8, position).value_or(Substitute);
        }
    }
    ansi.resize(length);
    return ansi;
}

bool FitsAnsi(std::string_view Utf8) {
    for (size_t position = 0; position < Utf8.size();)
        if (!NextAnsiByte(Utf8, position)) return false;
    return true;
}

std::string AnsiToUtf8(std::string_view Ansi) {
    size_t highBytes = 0;
    for (char c : Ansi)
        highBytes += static_cast<unsigned char>(c) >> 7;
    if (highBytes == 0) return std::string(Ansi);
    // A byte from 0x80 up takes two or three bytes in UTF-8: room for three, then cut to the length written.
    std::string utf8(Ansi.size() + 2 * highBytes, '\0');
    char* out = utf8.data();
    for (char c : Ansi) {
        if (static_cast<unsigned char>(c) < 0x80) {
            *out++ = c;
            continue;
        }
        const Utf8Sequence& sequence = DecodeTable.Entries[static_cast<unsigned char>(c)];
        for (int i = 0; i < sequence.Length; ++i)
            *out++ = sequence.Bytes[i];
    }
    utf8.resize(static_cast<size_t>(out - utf8.data()));
    return utf8;
}
