// Arbitrary bytes written as text into the string fields of a memory table (Size 80 and 5): the stored text is
// the code-page text of the input cut at its first NUL and to the field's size, reads back as the same
// characters, and converts between the code page and UTF-8 the same way in both directions. The model of the
// code page comes from the C library's iconv, not from the program's own table.
#include "CodePageModel.h"
#include "FuzzCheck.h"

#include "platform/db/FDMemTable.h"
#include "platform/db/TextFields.h"
#include "platform/sysutils/AnsiText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <optional>
#include <vector>

namespace {

std::string ModelStored(const std::string& Text, int Size) {
    std::string ansi = CodePageModel::AnsiOf(Text);
    ansi.resize(std::min(ansi.find('\0'), ansi.size()));
    ansi.resize(std::min(ansi.size(), static_cast<size_t>(Size)));
    return ansi;
}

void CheckConversions(const std::string& Bytes) {
    std::string ansi = Utf8ToAnsi(Bytes);
    Require(ansi == CodePageModel::AnsiOf(Bytes),
            [&] { return "Utf8ToAnsi(" + Quote(Bytes) + ") gave " + Quote(ansi); });
    std::string utf8 = AnsiToUtf8(Bytes);
    Require(utf8 == CodePageModel::Utf8Of(Bytes),
            [&] { return "AnsiToUtf8(" + Quote(Bytes) + ") gave " + Quote(utf8); });
    Require(Utf8ToAnsi(utf8) == Bytes, [&] { return "code-page text " + Quote(Bytes) + " does not come back"; });
}

// What one field of one row must hold: null when nothing was written, else the stored code-page text.
using StoredText = std::optional<std::string>;

void CheckField(const TStringField& Field, const StoredText& Want, const char* When) {
    std::string text = Field.AsString();
    auto describe = [&] {
        return std::string(When) + ": " + Field.FieldName() + " reads " + Quote(text) + ", expected " +
               (Want ? Quote(CodePageModel::Utf8Of(*Want)) : "null");
    };
    Require(Field.IsNull() == !Want, describe);
    if (!Want) {
        Require(text.empty(), describe);
        return;
    }
    Require(text == CodePageModel::Utf8Of(*Want), describe);
    std::string back = Utf8ToAnsi(text);
    Require(back == *Want, describe);
    Require(back.size() <= static_cast<size_t>(Field.Size()) && back.find('\0') == std::string::npos, describe);
}

class TextTable {
public:
    TextTable() { table_.Open(); }

    void AppendRow(FuzzedDataProvider& Data) {
        table_.Append();
        std::array<StoredText, 2> row;
        for (int writes = Data.ConsumeIntegralInRange(0, 3); writes > 0 && Data.remaining_bytes() > 0; --writes) {
            int which = Data.ConsumeBool() ? 1 : 0;
            std::string text = Data.ConsumeRandomLengthString(200);
            CheckConversions(text);
            fields_[which]->SetAsString(text);
            row[which] = ModelStored(text, fields_[which]->Size());
            CheckField(*fields_[which], row[which], "while appending");
            // Writing back what a field reads changes nothing.
            fields_[which]->SetAsString(fields_[which]->AsString());
            CheckField(*fields_[which], row[which], "written again");
        }
        table_.Post();
        rows_.push_back(row);
    }

    void CheckRows() {
        size_t index = 0;
        for (table_.First(); !table_.Eof(); table_.Next(), ++index) {
            Require(index < rows_.size(), [] { return std::string("more rows than were posted"); });
            for (size_t i = 0; i < fields_.size(); ++i)
                CheckField(*fields_[i], rows_[index][i], "posted");
        }
        Require(index == rows_.size(), [] { return std::string("fewer rows than were posted"); });
    }

private:
    TFDMemTable table_{"memEstoque"};
    std::array<TStringField*, 2> fields_{table_.AddField<TStringField>("descricao", 80),
                                         table_.AddField<TStringField>("und", 5)};
    std::vector<std::array<StoredText, 2>> rows_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    TextTable table;
    for (int rows = 0; rows < 8 && data.remaining_bytes() > 0; ++rows)
        table.AppendRow(data);
    table.CheckRows();
    return 0;
}
