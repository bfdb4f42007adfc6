#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "netutil/filter_settings.h"

namespace {

std::vector<uint8_t> BytesOf(const FilterSettings& settings) {
    const auto* raw = reinterpret_cast<const uint8_t*>(&settings);
    return {raw, raw + sizeof settings};
}

FilterSettings FromBytes(const std::vector<uint8_t>& bytes) {
    FilterSettings settings;
    std::memcpy(&settings, bytes.data(), sizeof settings);
    return settings;
}

std::vector<uint8_t> RandomBytes(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(sizeof(FilterSettings));
    for (auto& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

FilterSettings Reset() {
    FilterSettings settings;
    ResetFilter(&settings);
    return settings;
}

DecodedFilter Decode(const FilterSettings& settings) {
    DecodedFilter decoded;
    FilDecode(&decoded, &settings);
    return decoded;
}

// The stored fields as byte ranges of the file; everything else is reserved.
const std::vector<std::pair<size_t, size_t>> kFieldRanges = {
    {0, 68}, {128, 88}, {400, 1710}, {3428, 64}, {3524, 88}, {3652, 136},
};

TEST(FilterSettings, ResetLetsEverythingPassAndSetsNothing) {
    const FilterSettings settings = Reset();
    const std::vector<uint8_t> bytes = BytesOf(settings);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const bool selected = i >= 4 && i <= 27 && i != 9;
        ASSERT_EQ(bytes[i], selected ? 1 : 0) << "byte " << i;
    }
    const DecodedFilter decoded = Decode(settings);
    EXPECT_EQ(CheckFiltering(&decoded), 0);
    EXPECT_EQ(CheckProtocolFiltering(&decoded), 0);
}

TEST(FilterSettings, ZeroedRecordCountsAsFiltering) {
    const FilterSettings zero = FromBytes(std::vector<uint8_t>(sizeof(FilterSettings), 0));
    const DecodedFilter decoded = Decode(zero);
    EXPECT_EQ(CheckFiltering(&decoded), 1);
    EXPECT_EQ(CheckProtocolFiltering(&decoded), 1);
}

struct CriterionCase {
    const char* name;
    void (*set)(FilterSettings&);
    int (*partCheck)(const DecodedFilter*);  // nullptr: only CheckFiltering answers
    int expected;
};

const CriterionCase kCriteria[] = {
    {"size range", [](FilterSettings& f) { f.sizeRanges[1].enabled = 1; }, CheckLengthFiltering, 1},
    {"size range flag 2", [](FilterSettings& f) { f.sizeRanges[0].enabled = 2; },
     CheckLengthFiltering, 0},
    {"mac side A",
     [](FilterSettings& f) {
         f.macEntries[2] = {1, {}, 0, {}, 2};
     },
     CheckStationAddressFilter, 1},
    {"mac both all packets",
     [](FilterSettings& f) {
         f.macEntries[0] = {0, {}, 0, {}, 2};
     },
     CheckStationAddressFilter, 0},
    {"mac direction off",
     [](FilterSettings& f) {
         f.macEntries[0] = {1, {}, 1, {}, 0};
     },
     CheckStationAddressFilter, 0},
    {"mac reverse alone", [](FilterSettings& f) { f.macReverse = 1; }, CheckStationAddressFilter,
     0},
    {"pattern", [](FilterSettings& f) { f.patternEnabled = 1; }, nullptr, 1},
    {"pattern flag 2", [](FilterSettings& f) { f.patternEnabled = 2; }, nullptr, 0},
    {"frame type", [](FilterSettings& f) { f.frameType = 4; }, nullptr, 1},
    {"protocol cleared", [](FilterSettings& f) { f.protocols.select[10] = 0; },
     CheckProtocolFiltering, 1},
    {"protocol byte 27", [](FilterSettings& f) { f.protocols.select[27] = 0; },
     CheckProtocolFiltering, 1},
    {"user defined on", [](FilterSettings& f) { f.protocols.select[9] = 1; },
     CheckProtocolFiltering, 1},
    {"reserved protocol bytes", [](FilterSettings& f) { f.protocols.select[0] = 7; },
     CheckProtocolFiltering, 0},
    {"user name alone", [](FilterSettings& f) { f.protocols.userProtocolName[0] = 'x'; },
     CheckProtocolFiltering, 0},
    {"ipv4 side B",
     [](FilterSettings& f) {
         f.ipEntries[1] = {0, {}, 1, {}, 3};
     },
     CheckIpAddressFilter, 1},
    {"ipv6 both ways",
     [](FilterSettings& f) {
         f.ip6Entries[0] = {1, {}, 0, {}, 1};
     },
     CheckIp6AddressFilter, 1},
    {"port",
     [](FilterSettings& f) {
         f.portEntries[0] = {1, {80, 0}, 0, {}, 1};
     },
     CheckPortNoFilter, 1},
    {"port set flag 2",
     [](FilterSettings& f) {
         f.portEntries[0] = {2, {80, 0}, 2, {}, 1};
     },
     CheckPortNoFilter, 0},
    {"reserved bytes", [](FilterSettings& f) { std::memset(f.reserved3788, 0xFF, 100); }, nullptr,
     0},
};

TEST(FilterSettings, EachCriterionIsSeen) {
    for (const CriterionCase& c : kCriteria) {
        FilterSettings settings = Reset();
        c.set(settings);
        const DecodedFilter decoded = Decode(settings);
        EXPECT_EQ(CheckFiltering(&decoded), c.expected) << c.name;
        if (c.partCheck) {
            EXPECT_EQ(c.partCheck(&decoded), c.expected) << c.name;
        }
    }
}

TEST(FilterSettings, DecodeReadsTheStoredLayout) {
    std::vector<uint8_t> bytes = BytesOf(Reset());
    bytes[64] = 3;                                      // frame type
    bytes[128 + 4] = 0xAA;                              // first MAC, side A, byte 0
    bytes[128 + 28 + 24] = 2;                           // second MAC direction
    bytes[1918 + 3] = 0x80;                             // mask word 0, little-endian: bit 0
    bytes[3428 + 20 + 12 + 3] = 9;                      // second IPv4 entry, side B, last byte
    bytes[3524 + 4] = 0x50;                             // first port, low byte
    bytes[3588 + 12 + 8] = 0xEA, bytes[3589 + 20] = 5;  // second size range max = 0x5EA
    bytes[3652 + 44 * 2 + 24 + 15] = 0x77;              // third IPv6 entry, side B, last byte
    bytes[3784] = 1;                                    // IPv6 reverse
    const DecodedFilter decoded = Decode(FromBytes(bytes));
    EXPECT_EQ(decoded.frameType, 3u);
    EXPECT_EQ(decoded.macEntries[0].addrA.bytes[0], 0xAA);
    EXPECT_EQ(decoded.macEntries[1].direction, 2u);
    EXPECT_EQ(decoded.patternMask.words[0], 0x80000000u);
    EXPECT_EQ(decoded.ipEntries[1].addrB.bytes[3], 9);
    EXPECT_EQ(decoded.portEntries[0].addrA.port, 0x50);
    EXPECT_EQ(decoded.sizeRanges[1].maxSize, 0x5EAu);
    EXPECT_EQ(decoded.ip6Entries[2].addrB.bytes[15], 0x77);
    EXPECT_EQ(decoded.ip6Reverse, 1u);
}

TEST(FilterSettings, EncodeAfterDecodeKeepsEveryFieldAndReservedByte) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        const std::vector<uint8_t> source = RandomBytes(seed);
        const std::vector<uint8_t> target = RandomBytes(seed + 100);
        const DecodedFilter decoded = Decode(FromBytes(source));

        FilterSettings same = FromBytes(source);
        FilEncode(&same, &decoded);
        EXPECT_EQ(BytesOf(same), source) << "seed " << seed;

        FilterSettings other = FromBytes(target);
        FilEncode(&other, &decoded);
        std::vector<uint8_t> expected = target;
        for (auto [offset, size] : kFieldRanges) {
            std::memcpy(expected.data() + offset, source.data() + offset, size);
        }
        // Mask bits 1514-1535 (low 22 bits of the last word) are not carried by the working form.
        const size_t lastWord = 1918 + 47 * 4;
        expected[lastWord] = target[lastWord];
        expected[lastWord + 1] = target[lastWord + 1];
        expected[lastWord + 2] = (source[lastWord + 2] & 0xC0) | (target[lastWord + 2] & 0x3F);
        EXPECT_EQ(BytesOf(other), expected) << "seed " << seed;
    }
}

TEST(FilterSettings, DecodeDropsMaskBitsPastThePattern) {
    FilterSettings settings = Reset();
    std::memset(settings.patternMask, 0xFF, sizeof settings.patternMask);
    const DecodedFilter decoded = Decode(settings);
    EXPECT_EQ(decoded.patternMask.words[46], 0xFFFFFFFFu);
    EXPECT_EQ(decoded.patternMask.words[47], 0xFFC00000u);
}

}  // namespace
