// Values of every kind a store or a memory table holds, copied into the consolidated table's kinds of field through
// their text and without it, under a decimal separator drawn with them: every copy must leave the same value, or
// raise the same error, both ways.
#include "FuzzCheck.h"

#include "platform/sysutils/SysUtils.h"
#include "uni/TextCopyCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <vector>

namespace {

TCopySource NextSource(FuzzedDataProvider& Data) {
    TCopySource source;
    source.Kind = static_cast<TCopySource::TKind>(Data.ConsumeIntegralInRange(0, 4));
    source.Null = Data.ConsumeIntegralInRange(0, 7) == 0;
    switch (source.Kind) {
    case TCopySource::TKind::Integer:
        source.Integer = Data.ConsumeIntegral<int32_t>();
        break;
    case TCopySource::TKind::Float:
        source.Float = std::bit_cast<double>(Data.ConsumeIntegral<uint64_t>());
        break;
    case TCopySource::TKind::Largeint:
        source.Integer = Data.ConsumeIntegral<int64_t>();
        break;
    case TCopySource::TKind::Varchar:
        source.Bytes = Data.ConsumeRandomLengthString(200);
        break;
    case TCopySource::TKind::Text:
        source.Bytes = Data.ConsumeRandomLengthString(300);
        break;
    }
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    SetFormatSettings({data.ConsumeRandomLengthString(3), data.ConsumeRandomLengthString(3)});
    std::vector<TCopySource> sources;
    while (sources.size() < 16 && data.remaining_bytes() > 0)
        sources.push_back(NextSource(data));
    const std::string difference = CompareTextCopies(sources);
    Require(difference.empty(), [&] { return difference; });
    return 0;
}
