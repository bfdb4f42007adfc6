#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netutil/filter_settings.h"
#include "tw/export.h"

// What the four address pages of the filter sheet accept and store, free of widgets: a side of a
// configuration is "All Packets", an alias of the page's list, or an address written out.
namespace tw::filterdlg {

enum class AddressKind { Mac, Ip, Ip6, Port };

inline constexpr char kAllPackets[] = "All Packets";

// Characters a side combo accepts (24; 39 on the IPv6 page).
TW_API int SideTextLimit(AddressKind kind);

enum class SideVerdict {
    AllPackets,
    Alias,    // a name of the kind's alias list whose stored address converts
    Literal,  // an address of the kind written out
    Trivial,  // empty, or one character that is not a letter or digit: refused without a word
    Invalid,  // anything else: warning 1102
};

// The alias names a kind's combos list, in the order of its alias list.
TW_API std::vector<std::string> AliasNames(AddressKind kind);

TW_API SideVerdict CheckSideText(AddressKind kind, std::string_view text);

inline bool IsAcceptedSide(SideVerdict verdict) {
    return verdict == SideVerdict::AllPackets || verdict == SideVerdict::Alias ||
           verdict == SideVerdict::Literal;
}

// The text a stored address shows: its alias when it has one, else the address written out
// (12 upper-case digits, dotted decimal, the compressed IPv6 text, the decimal port).
TW_API std::string StoredAddressText(const MacAddressField& address);
TW_API std::string StoredAddressText(const Ip4AddressField& address);
TW_API std::string StoredAddressText(const Ip6AddressField& address);
TW_API std::string StoredAddressText(const PortAddressField& address);

// An alias or a literal to the whole field (padding 0). Any other text gives false and leaves
// `out` as it was.
TW_API bool SideTextToAddress(std::string_view text, MacAddressField& out);
TW_API bool SideTextToAddress(std::string_view text, Ip4AddressField& out);
TW_API bool SideTextToAddress(std::string_view text, Ip6AddressField& out);
TW_API bool SideTextToAddress(std::string_view text, PortAddressField& out);

template <typename Field>
struct AddressKindOf;
template <>
struct AddressKindOf<MacAddressField> {
    static constexpr AddressKind value = AddressKind::Mac;
};
template <>
struct AddressKindOf<Ip4AddressField> {
    static constexpr AddressKind value = AddressKind::Ip;
};
template <>
struct AddressKindOf<Ip6AddressField> {
    static constexpr AddressKind value = AddressKind::Ip6;
};
template <>
struct AddressKindOf<PortAddressField> {
    static constexpr AddressKind value = AddressKind::Port;
};

// The direction button steps off -> both ways -> A to B -> B to A -> off.
inline constexpr int kDirectionStates = 4;
inline int NextDirection(int direction) {
    return (direction + 1) % kDirectionStates;
}
// A stored direction the button cannot show is shown, and kept on apply, as off.
inline int ShownDirection(uint32_t stored) {
    return stored < static_cast<uint32_t>(kDirectionStates) ? static_cast<int>(stored) : 0;
}

struct ConfigurationTexts {
    std::string sideA = kAllPackets;
    std::string sideB = kAllPackets;
    int direction = 0;
};

struct AddressPartTexts {
    std::array<ConfigurationTexts, FILTER_ADDRESS_ENTRIES> configs;
    int reverse = 0;
};

// One side of one configuration: side 0 is A, 1 is B.
struct SideRef {
    int config = 0;
    int side = 0;
    friend bool operator==(const SideRef&, const SideRef&) = default;
};

// What the page shows for three stored entries and their reverse flag.
template <typename Entry>
AddressPartTexts ShowAddressPart(const Entry (&entries)[FILTER_ADDRESS_ENTRIES], uint32_t reverse) {
    AddressPartTexts texts;
    for (int i = 0; i < FILTER_ADDRESS_ENTRIES; ++i) {
        const Entry& entry = entries[i];
        ConfigurationTexts& config = texts.configs[static_cast<size_t>(i)];
        if (entry.aSet == 1)
            config.sideA = StoredAddressText(entry.addrA);
        if (entry.bSet == 1)
            config.sideB = StoredAddressText(entry.addrB);
        config.direction = ShownDirection(entry.direction);
    }
    texts.reverse = reverse != 0 ? 1 : 0;
    return texts;
}

// Every side is checked again before it is converted, since a text may never have lost the
// focus. A trivial side counts as "All Packets". The first side refused is returned and nothing
// is written; otherwise the three entries (cleared first) and the reverse flag are written.
template <typename Entry>
std::optional<SideRef> StoreAddressPart(const AddressPartTexts& texts,
                                        Entry (&entries)[FILTER_ADDRESS_ENTRIES],
                                        uint32_t& reverse) {
    Entry made[FILTER_ADDRESS_ENTRIES];
    std::memset(made, 0, sizeof made);
    for (int i = 0; i < FILTER_ADDRESS_ENTRIES; ++i) {
        const ConfigurationTexts& config = texts.configs[static_cast<size_t>(i)];
        const std::string* sides[2] = {&config.sideA, &config.sideB};
        uint32_t* set[2] = {&made[i].aSet, &made[i].bSet};
        decltype(made[i].addrA)* address[2] = {&made[i].addrA, &made[i].addrB};
        for (int side = 0; side < 2; ++side) {
            const SideVerdict verdict =
                CheckSideText(AddressKindOf<decltype(made[i].addrA)>::value, *sides[side]);
            if (verdict == SideVerdict::AllPackets || verdict == SideVerdict::Trivial)
                continue;
            if (verdict == SideVerdict::Invalid || !SideTextToAddress(*sides[side], *address[side]))
                return SideRef{i, side};
            *set[side] = 1;
        }
        made[i].direction =
            static_cast<uint32_t>(ShownDirection(static_cast<uint32_t>(config.direction)));
    }
    std::memcpy(entries, made, sizeof made);
    reverse = texts.reverse != 0 ? 1 : 0;
    return std::nullopt;
}

}  // namespace tw::filterdlg
