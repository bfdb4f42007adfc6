#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alias/address_text.h"
#include "aliasdb/alias_store.h"

// What differs between the five lists: the file's name, the fields in file order and the key
// texts the indexes hold (in the order of the list's key enumeration), made or compared.
namespace tw::alias {

template <typename Entry>
struct EntryTraits;

template <>
struct EntryTraits<ProtocolAlias> {
    static constexpr std::string_view kStem = "~Protocol";
    template <typename E, typename Visit>
    static void forEachField(E& entry, Visit&& visit) {
        visit(entry.name);
        visit(entry.type);
        visit(entry.dsap);
        visit(entry.ssap);
    }
    static std::string keyText(const ProtocolAlias& entry, std::size_t key) {
        switch (static_cast<ProtocolKey>(key)) {
            case ProtocolKey::Type:
                return std::string(entry.type.view());
            case ProtocolKey::SapPair:
                return SapPairKey(entry.dsap.view(), entry.ssap.view());
            case ProtocolKey::Name:
                break;
        }
        return std::string(entry.name.view());
    }
    static const FixedText<kAliasFieldSize>& aliasOf(const ProtocolAlias& entry) {
        return entry.name;
    }
    static bool keyIs(const ProtocolAlias& entry, std::size_t key, std::string_view text) {
        switch (static_cast<ProtocolKey>(key)) {
            case ProtocolKey::Type:
                return entry.type.equals(text);
            case ProtocolKey::SapPair:
                return IsSapPairKey(entry.dsap.view(), entry.ssap.view(), text);
            case ProtocolKey::Name:
                break;
        }
        return entry.name.equals(text);
    }

  private:
    // `text` == SapPairKey(dsap, ssap), without making the key.
    static bool IsSapPairKey(std::string_view dsap, std::string_view ssap, std::string_view text) {
        return text.size() == dsap.size() + 1 + ssap.size() && text.starts_with(dsap) &&
               text[dsap.size()] == '\0' && text.ends_with(ssap);
    }
};

// Station-like lists: an address field, then the alias.
template <typename Entry, auto AddressField, const std::string_view& Stem>
struct PairTraits {
    static constexpr std::string_view kStem = Stem;
    template <typename E, typename Visit>
    static void forEachField(E& entry, Visit&& visit) {
        visit(entry.*AddressField);
        visit(entry.alias);
    }
    static std::string keyText(const Entry& entry, std::size_t key) {
        return std::string(key == 0 ? (entry.*AddressField).view() : entry.alias.view());
    }
    static const FixedText<kAliasFieldSize>& aliasOf(const Entry& entry) { return entry.alias; }
    static bool keyIs(const Entry& entry, std::size_t key, std::string_view text) {
        return key == 0 ? (entry.*AddressField).equals(text) : entry.alias.equals(text);
    }
};

inline constexpr std::string_view kStationStem = "~Station";
inline constexpr std::string_view kIpStem = "~Ip";
inline constexpr std::string_view kIp6Stem = "~Ip6";
inline constexpr std::string_view kPortStem = "~Port";

template <>
struct EntryTraits<StationAlias> : PairTraits<StationAlias, &StationAlias::mac, kStationStem> {};
// IPv4 and port lists are also looked up by number: the entries whose address text is the one
// the number is shown as.
template <>
struct EntryTraits<IpAlias> : PairTraits<IpAlias, &IpAlias::address, kIpStem> {
    static std::optional<std::uint32_t> numberOf(const IpAlias& entry) {
        return DottedQuadNumber(entry.address.view());
    }
};
template <>
struct EntryTraits<Ip6Alias> : PairTraits<Ip6Alias, &Ip6Alias::address, kIp6Stem> {};
template <>
struct EntryTraits<PortAlias> : PairTraits<PortAlias, &PortAlias::port, kPortStem> {
    static std::optional<std::uint32_t> numberOf(const PortAlias& entry) {
        return PortNumberOf(entry.port.view());
    }
};

}  // namespace tw::alias
