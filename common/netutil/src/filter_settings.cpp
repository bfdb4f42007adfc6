#include "netutil/filter_settings.h"

#include <bit>
#include <cstring>

#include "filter_checks.h"
#include "framebytes/reader.h"

static_assert(std::endian::native == std::endian::little,
              "FilterSettings is held in memory in its little-endian file form");

namespace {

using netutil_filter::AnyActive;

template <typename Field, size_t N>
void CopyField(Field (&dst)[N], const Field (&src)[N]) {
    std::memcpy(dst, src, sizeof dst);
}

// Every field the stored and the working form hold alike; only the pattern mask differs.
template <typename To, typename From>
void CopyCommonFields(To& out, const From& in) {
    out.protocols = in.protocols;
    out.frameType = in.frameType;
    CopyField(out.macEntries, in.macEntries);
    out.macReverse = in.macReverse;
    out.patternEnabled = in.patternEnabled;
    std::memcpy(out.patternData, in.patternData, FILTER_PATTERN_BYTES);
    CopyField(out.ipEntries, in.ipEntries);
    out.ipReverse = in.ipReverse;
    CopyField(out.ip6Entries, in.ip6Entries);
    out.ip6Reverse = in.ip6Reverse;
    CopyField(out.portEntries, in.portEntries);
    out.portReverse = in.portReverse;
    CopyField(out.sizeRanges, in.sizeRanges);
}

void DecodeMask(AttributeMask& out, const uint8_t (&stored)[FILTER_MASK_BYTES]) {
    const tw::FrameView view(stored, sizeof stored);
    for (size_t word = 0; word < netutil_filter::kMaskWords; ++word) {
        netutil_filter::MaskWord(out, word) = view.le32(word * 4).value_or(0);
    }
    netutil_filter::MaskWord(out, netutil_filter::kMaskWords - 1) &=
        netutil_filter::kLastWordDefined;
}

void StoreLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Bits past the pattern are not carried by the working form; the stored ones stay as they were.
void EncodeMask(uint8_t (&stored)[FILTER_MASK_BYTES], const AttributeMask& mask) {
    const tw::FrameView view(stored, sizeof stored);
    for (size_t word = 0; word < netutil_filter::kMaskWords; ++word) {
        uint32_t value = netutil_filter::MaskWord(mask, word);
        if (word == netutil_filter::kMaskWords - 1) {
            const uint32_t kept =
                view.le32(word * 4).value_or(0) & ~netutil_filter::kLastWordDefined;
            value = (value & netutil_filter::kLastWordDefined) | kept;
        }
        StoreLe32(stored + word * 4, value);
    }
}

}  // namespace

DecodedFilter* FilDecode(DecodedFilter* out, const FilterSettings* in) {
    if (!out || !in)
        return out;
    std::memset(out, 0, sizeof *out);
    CopyCommonFields(*out, *in);
    DecodeMask(out->patternMask, in->patternMask);
    return out;
}

void FilEncode(FilterSettings* out, const DecodedFilter* in) {
    if (!out || !in)
        return;
    CopyCommonFields(*out, *in);
    EncodeMask(out->patternMask, in->patternMask);
}

void ResetFilter(FilterSettings* filter) {
    if (!filter)
        return;
    std::memset(filter, 0, sizeof *filter);
    for (unsigned i = PROTOCOL_SELECT_FIRST; i <= PROTOCOL_SELECT_LAST; ++i) {
        filter->protocols.select[i] = 1;
    }
    filter->protocols.select[PROTOCOL_SELECT_USER_DEFINED] = 0;
}

int CheckLengthFiltering(const DecodedFilter* filter) {
    return filter && netutil_filter::LengthFiltering(*filter);
}

int CheckStationAddressFilter(const DecodedFilter* filter) {
    return filter && AnyActive(filter->macEntries);
}

int CheckIpAddressFilter(const DecodedFilter* filter) {
    return filter && AnyActive(filter->ipEntries);
}

int CheckIp6AddressFilter(const DecodedFilter* filter) {
    return filter && AnyActive(filter->ip6Entries);
}

int CheckPortNoFilter(const DecodedFilter* filter) {
    return filter && AnyActive(filter->portEntries);
}

int CheckProtocolFiltering(const DecodedFilter* filter) {
    return filter && netutil_filter::ProtocolFiltering(*filter);
}

int CheckFiltering(const DecodedFilter* filter) {
    if (!filter)
        return 0;
    return CheckLengthFiltering(filter) || CheckStationAddressFilter(filter) ||
           filter->patternEnabled == 1 || filter->frameType != FILTER_FRAME_ANY ||
           CheckProtocolFiltering(filter) || CheckIpAddressFilter(filter) ||
           CheckIp6AddressFilter(filter) || CheckPortNoFilter(filter);
}
