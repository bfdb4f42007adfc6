// CheckFilter with a filter record built from fuzzed bytes and decoded by FilDecode, on a fuzzed
// frame classified by CheckPacket; the input form is in filter_input.h.
// Besides the sanitizers' findings it checks that FilEncode gives back exactly the fields
// FilDecode took, that a filter which sets nothing passes every frame, and that a pattern that
// matches passes the frame whatever the other settings say.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "filter_input.h"
#include "framebytes/reader.h"
#include "fuzz_support.h"
#include "netutil/attribute_mask.h"
#include "netutil/filter_match.h"
#include "netutil/filter_settings.h"
#include "protodec/classifier.h"

namespace {

constexpr size_t kMaxFrame = 1514;

using fuzz::FilterField;
constexpr const auto& kFields = fuzz::kFilterFields;
constexpr FilterField kPatternData = fuzz::kPatternDataField;
constexpr FilterField kPatternMask = fuzz::kPatternMaskField;

void XorInto(FilterSettings& settings, const FilterField& field, const tw::FrameView& bytes) {
    auto* record = reinterpret_cast<uint8_t*>(&settings) + field.offset;
    const auto span = bytes.bytes(0, field.size);
    for (size_t i = 0; i < span.size(); ++i)
        record[i] ^= span[i];
}

// Mask bits of the last word that name pattern bytes; the bits past byte 1513 are not carried.
constexpr uint32_t kLastWordDefined = ~0u << (32 - (FILTER_PATTERN_BYTES % 32));

uint32_t StoredMaskWord(const FilterSettings& settings, size_t word) {
    return tw::FrameView(settings.patternMask, sizeof settings.patternMask)
        .le32(4 * word)
        .value_or(0);
}

// Every carried field of `encoded` equals that of `original`; `before` is what `encoded` held
// before FilEncode, which keeps the mask bits past the pattern.
bool SameFields(const FilterSettings& encoded, const FilterSettings& original,
                const FilterSettings& before) {
    const auto* x = reinterpret_cast<const uint8_t*>(&encoded);
    const auto* y = reinterpret_cast<const uint8_t*>(&original);
    for (const FilterField& field : kFields) {
        if (field.offset != kPatternMask.offset &&
            std::memcmp(x + field.offset, y + field.offset, field.size) != 0)
            return false;
    }
    for (size_t word = 0; word < ATTRIBUTE_MASK_WORDS; ++word) {
        const uint32_t kept = word + 1 < ATTRIBUTE_MASK_WORDS ? ~0u : kLastWordDefined;
        const uint32_t got = StoredMaskWord(encoded, word);
        if (((got ^ StoredMaskWord(original, word)) & kept) != 0 ||
            ((got ^ StoredMaskWord(before, word)) & ~kept) != 0)
            return false;
    }
    return std::memcmp(x + kPatternData.offset, y + kPatternData.offset, kPatternData.size) == 0;
}

// Which bytes of the record FilDecode and FilEncode carry.
const std::array<bool, sizeof(FilterSettings)>& Carried() {
    static const auto carried = [] {
        std::array<bool, sizeof(FilterSettings)> out{};
        auto mark = [&](const FilterField& field) {
            std::fill_n(out.begin() + static_cast<long>(field.offset), field.size, true);
        };
        for (const FilterField& field : kFields)
            mark(field);
        mark(kPatternData);
        return out;
    }();
    return carried;
}

// The pattern rule, spelled out: a mask with no bit set never matches; every set bit n needs
// n below the frame length and pattern byte n equal to frame byte n.
bool PatternMatches(const DecodedFilter& filter, const fuzz::ExactBytes& frame) {
    bool any = false;
    for (unsigned n = 0; n < ATTRIBUTE_MASK_BITS; ++n) {
        if (!CheckAttribute(&filter.patternMask, n))
            continue;
        any = true;
        if (n >= frame.size() || n >= FILTER_PATTERN_ARRAY ||
            filter.patternData[n] != frame.data()[n])
            return false;
    }
    return any;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tw::FrameView input(data, size);
    auto settings = std::make_unique<FilterSettings>();
    ResetFilter(settings.get());
    size_t at = 0;
    for (const FilterField& field : kFields) {
        XorInto(*settings, field, input.sub(at, field.size));
        at += field.size;
    }
    const uint16_t wanted = input.le16(at).value_or(0);
    at += 2;
    const tw::FrameView frameBytes = input.sub(at, wanted < kMaxFrame ? wanted : kMaxFrame);
    at += frameBytes.size();
    XorInto(*settings, kPatternData, input.from(at));
    const fuzz::ExactBytes frame(frameBytes.data(), frameBytes.size());

    auto filter = std::make_unique<DecodedFilter>();
    std::memset(filter.get(), 0xA5, sizeof *filter);
    FUZZ_CHECK(FilDecode(filter.get(), settings.get()) == filter.get(), "FilDecode result");

    auto same = std::make_unique<FilterSettings>(*settings);
    FilEncode(same.get(), filter.get());
    FUZZ_CHECK(std::memcmp(same.get(), settings.get(), sizeof *same) == 0,
               "FilEncode over the record FilDecode read changed it");
    auto blank = std::make_unique<FilterSettings>();
    std::memset(blank.get(), 0x5A, sizeof *blank);
    auto encoded = std::make_unique<FilterSettings>(*blank);
    FilEncode(encoded.get(), filter.get());
    FUZZ_CHECK(SameFields(*encoded, *settings, *blank),
               "FilEncode did not give back FilDecode's fields");
    const auto* bytes = reinterpret_cast<const uint8_t*>(encoded.get());
    for (size_t i = 0; i < sizeof(FilterSettings); ++i) {
        if (!Carried()[i])
            FUZZ_CHECK(bytes[i] == 0x5A, "FilEncode wrote reserved byte " + std::to_string(i));
    }

    auto info = std::make_unique<PacketCheckInfo>();
    std::memset(info.get(), 0, sizeof *info);
    CheckPacket(frame.data(), static_cast<int>(frame.size()), info.get());

    const int passes =
        CheckFilter(filter.get(), frame.data(), static_cast<int>(frame.size()), info.get());
    FUZZ_CHECK(passes == 0 || passes == 1, std::to_string(passes));
    FUZZ_CHECK(CheckFilter(filter.get(), frame.data(), static_cast<int>(frame.size()),
                           info.get()) == passes,
               "the same frame and filter gave another answer");
    if (!CheckFiltering(filter.get()))
        FUZZ_CHECK(passes == 1, "a filter that sets nothing rejected a frame");
    const bool sizeOk = !CheckLengthFiltering(filter.get()) || [&] {
        for (const SizeRange& range : filter->sizeRanges) {
            if (range.enabled == 1 && range.minSize <= frame.size() &&
                frame.size() <= range.maxSize)
                return true;
        }
        return false;
    }();
    if (!sizeOk)
        FUZZ_CHECK(passes == 0, "a frame outside every enabled size range passed");
    if (sizeOk && filter->patternEnabled == 1 && PatternMatches(*filter, frame))
        FUZZ_CHECK(passes == 1, "a frame that matches the pattern was rejected");
    return 0;
}
