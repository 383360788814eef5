/*
 * Converts text between UTF-8 and Windows-1252 by way of code points. A 256-entry table, filled
 * from iconv on first use, serves both directions: AnsiOf decodes UTF-8 and searches the table for
 * the byte, while Utf8Of indexes it by byte and encodes the result. Malformed UTF-8 becomes
 * U+FFFD, which the table lacks, so it ends as '?'.
 */
#include "CodePageModel.h"

#include "FuzzCheck.h"

#include <array>
#include <iconv.h>
#include <vector>

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Each byte of Windows-1252 as a code point.
std::array<char32_t, 256> CodePageFromIconv() {
    std::array<char32_t, 256> table{};
    iconv_t converter = iconv_open("UTF-32LE", "WINDOWS-1252");
    Require(converter != reinterpret_cast<iconv_t>(-1), [] { return std::string("iconv lacks WINDOWS-1252"); });
    for (int byte = 0; byte < 256; ++byte) {
        char in = static_cast<char>(byte);
        unsigned char out[4] = {};
        char* inAt = &in;
        auto* outAt = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        bool converted = iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<size_t>(-1);
        // UTF-32LE puts the low byte first: 0x80 gives AC 20 00 00, read as 0x20AC. The fourth
        // byte is zero for every code point. A byte iconv refuses keeps its own value.
        table[byte] = converted ? out[0] | out[1] << 8 | out[2] << 16 : static_cast<char32_t>(byte);
    }
    iconv_close(converter);
    return table;
}

const std::array<char32_t, 256>& CodePage() {
    static const std::array<char32_t, 256> table = CodePageFromIconv();
    return table;
}

char ByteOf(char32_t CodePoint) {
    for (int byte = 0; byte < 256; ++byte) {
        if (CodePage()[byte] == CodePoint) return static_cast<char>(byte);
    }
    return '?';
}

// UTF-8 decoding as the WHATWG Encoding standard states it: each maximal invalid subpart gives one replacement.
std::vector<char32_t> DecodeUtf8(const std::string& Text) {
    std::vector<char32_t> decoded;
    char32_t codePoint = 0;
    int needed = 0;
    int seen = 0;
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    for (size_t i = 0; i < Text.size(); ++i) {
        unsigned byte = static_cast<unsigned char>(Text[i]);
        if (needed == 0) {
            if (byte <= 0x7F) {
                decoded.push_back(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // Only the first continuation byte has a narrowed range. After E0 it shuts out
                // overlong forms, after ED the surrogates; below, F0 and F4 do the same for
                // overlong forms and values above U+10FFFF.
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                codePoint = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                codePoint = byte & 0x7;
            } else {
                decoded.push_back(Replacement);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            codePoint = 0;
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            decoded.push_back(Replacement);
            // Cannot step below zero, since a lead byte came before. E2 82 41 gives one
            // replacement, then 'A'.
            --i; // the byte starts afresh
            continue;
        }
        lower = 0x80;
        upper = 0xBF;
        codePoint = codePoint << 6 | (byte & 0x3F);
        if (++seen == needed) {
            decoded.push_back(codePoint);
            codePoint = 0;
            needed = seen = 0;
        }
    }
    // A sequence cut off by the end of the text counts as one replacement, however many of its
    // bytes were seen.
    if (needed != 0) decoded.push_back(Replacement);
    return decoded;
}

// Three bytes are enough because the code points come from the code page table, all below 0x10000.
std::string EncodeUtf8(char32_t CodePoint) {
    if (CodePoint < 0x80) return std::string(1, static_cast<char>(CodePoint));
    if (CodePoint < 0x800)
        return {static_cast<char>(0xC0 | CodePoint >> 6), static_cast<char>(0x80 | (CodePoint & 0x3F))};
    return {static_cast<char>(0xE0 | CodePoint >> 12), static_cast<char>(0x80 | (CodePoint >> 6 & 0x3F)),
            static_cast<char>(0x80 | (CodePoint & 0x3F))};
}

} // namespace

std::string CodePageModel::AnsiOf(const std::string& Utf8) {
    std::string ansi;
    for (char32_t codePoint : DecodeUtf8(Utf8))
        ansi += ByteOf(codePoint);
    return ansi;
}

std::string CodePageModel::Utf8Of(const std::string& Ansi) {
    std::string utf8;
    for (char byte : Ansi)
        utf8 += EncodeUtf8(CodePage()[static_cast<unsigned char>(byte)]);
    return utf8;
}
