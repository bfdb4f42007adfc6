#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tw/export.h"

// The process-wide alias lists for the alias dialog, the filter pages and tests. Every call is
// safe while other threads look names up: a list is published as an immutable version that
// lookups read without a lock, and every change publishes a whole new version in one step. No
// lock is held while a message box is up.
namespace tw::alias {

// A NUL-terminated text of a fixed size in bytes, terminator included. A longer text keeps its
// first N - 1 characters and a text ends at its first NUL, as in a C string. The bytes after
// the text are always zero, so copying the whole field never copies stale bytes.
template <std::size_t N>
class TW_API FixedText {
  public:
    static constexpr std::size_t kSize = N;

    constexpr FixedText() = default;
    FixedText(std::string_view text) { assign(text); }
    FixedText(const std::string& text) { assign(text); }
    FixedText(const char* text) { assign(text ? std::string_view(text) : std::string_view()); }

    void assign(std::string_view text) {
        std::size_t length = 0;
        while (length < text.size() && length < N - 1 && text[length] != '\0')
            ++length;
        std::fill(bytes_.begin(), bytes_.end(), '\0');
        std::copy_n(text.data(), length, bytes_.begin());
    }
    std::string_view view() const { return {bytes_.data(), std::strlen(bytes_.data())}; }
    std::string str() const { return std::string(view()); }
    const char* c_str() const { return bytes_.data(); }
    const std::array<char, N>& bytes() const { return bytes_; }
    bool empty() const { return bytes_[0] == '\0'; }
    // view() == text, without measuring the field: the bytes after the text are zero, so a
    // non-zero last byte of the text and a zero byte after it mean the lengths agree.
    bool equals(std::string_view text) const {
        const std::size_t size = text.size();
        if (size == 0)
            return empty();
        return size < N && bytes_[size] == '\0' && bytes_[size - 1] != '\0' &&
               std::memcmp(bytes_.data(), text.data(), size) == 0;
    }

    friend bool operator==(const FixedText&, const FixedText&) = default;

  private:
    std::array<char, N> bytes_{};
};

// Bytes of an alias or protocol name field; a lookup that finds one copies all of them.
inline constexpr std::size_t kAliasFieldSize = 25;

struct TW_API StationAlias {
    FixedText<13> mac;  // twelve upper-case hex digits as the editor stores them
    FixedText<kAliasFieldSize> alias;
    friend bool operator==(const StationAlias&, const StationAlias&) = default;
};

struct TW_API ProtocolAlias {
    FixedText<kAliasFieldSize> name;
    FixedText<5> type;  // four hex digits
    FixedText<3> dsap;  // two hex digits
    FixedText<3> ssap;
    friend bool operator==(const ProtocolAlias&, const ProtocolAlias&) = default;
};

struct TW_API IpAlias {
    FixedText<16> address;  // dotted decimal
    FixedText<kAliasFieldSize> alias;
    friend bool operator==(const IpAlias&, const IpAlias&) = default;
};

struct TW_API Ip6Alias {
    FixedText<40> address;  // the compressed text form, compared as text
    FixedText<kAliasFieldSize> alias;
    friend bool operator==(const Ip6Alias&, const Ip6Alias&) = default;
};

struct TW_API PortAlias {
    FixedText<6> port;  // decimal
    FixedText<kAliasFieldSize> alias;
    friend bool operator==(const PortAlias&, const PortAlias&) = default;
};

// The fields a list can be searched by. Station, IPv4, IPv6 and port lists: the address (MAC,
// address text or port text) and the alias. Protocol list: the type, the DSAP/SSAP pair (key
// text from SapPairKey) and the name.
enum class AliasKey { Address, Alias };
enum class ProtocolKey { Type, SapPair, Name };

// The key text of a DSAP/SSAP pair. A NUL cannot occur inside a field, so pairs never collide.
inline std::string SapPairKey(std::string_view dsap, std::string_view ssap) {
    std::string key(dsap);
    key.push_back('\0');
    key.append(ssap);
    return key;
}

template <typename Entry>
struct AliasKeyOf {
    using type = AliasKey;
};
template <>
struct AliasKeyOf<ProtocolAlias> {
    using type = ProtocolKey;
};

// One list in file order. New entries go to the tail; an index per key keeps the position of the
// first entry with each key text, so the first of several equal entries is the one found. A
// version of the list is freed when the last thread that read it has moved on (or ended).
// Result codes of the file operations are those of the exports: 1 done, 0 failed (the message
// has been shown).
template <typename Entry>
class TW_API AliasList {
  public:
    using Key = typename AliasKeyOf<Entry>::type;

    AliasList();
    AliasList(const AliasList&) = delete;
    AliasList& operator=(const AliasList&) = delete;

    std::size_t size() const;
    // A copy of the entries in list order.
    std::vector<Entry> snapshot() const;
    // The first entry, in list order, whose key field equals `text` exactly (case-sensitive).
    std::optional<Entry> findFirst(Key key, std::string_view text) const;
    // Of the entry findFirst finds, copies the whole alias field (the name of a protocol) to
    // `out`, kAliasFieldSize bytes; false, and `out` untouched, when there is none.
    bool copyAliasOfFirst(Key key, std::string_view text, char* out) const;
    // The same for the address shown as `number` (IPv4 and port lists): the address text is the
    // dotted quad of its four bytes, first byte highest, or the port in decimal.
    bool copyAliasOfNumber(std::uint32_t number, char* out) const;

    // Appends at the tail. The list checks nothing: the editors keep entries unique.
    void add(const Entry& entry);
    void append(const std::vector<Entry>& entries);
    // Removes the first entry equal to `entry` in every field; false when there is none.
    bool removeFirstEqual(const Entry& entry);
    // Empties the list (the header text stays).
    void reset();

    // The first line of the list's file as last loaded ("SORT=0" ...); empty before.
    std::string header() const;

    // Appends the entries of the list's file (info folder) and sets the header.
    int load();
    // Empties the list and loads it in one step (lookups never see it empty on the way): throws
    // away unconfirmed edits.
    int reload();
    // Appends the file's entries; the header line goes to `header` (8 bytes, when given), not to
    // the list. A missing file gives 1 and changes nothing.
    int readFile(char* header);
    // Writes `header` (at most 6 characters) and the entries through the tmp folder, then puts
    // the file in place of the old one in one step. The list is unchanged.
    int writeFile(std::string_view header) const;

  private:
    struct Version;

    int readInto(bool replace, bool keepHeader, char* header);
    // The version lookups read, or null while the list has no entries.
    const Version* readable() const;
    const Entry* readFirst(Key key, std::string_view text) const;
    const Version* refreshReader() const;
    std::shared_ptr<const Version> published() const;
    void publish(std::shared_ptr<const Version> next);

    const std::uint64_t id_;
    // Generation of the published version, 0 while it has no entries. Written only by publish.
    std::atomic<std::uint64_t> generation_{0};
    mutable std::mutex publishMutex_;  // guards published_ and its generation as a pair
    std::shared_ptr<const Version> published_;
    std::mutex changeMutex_;        // one change at a time, from read to publish
    mutable std::mutex fileMutex_;  // one writer of the list's temporary file at a time
};

struct TW_API AliasStore {
    AliasList<StationAlias> stations;
    AliasList<ProtocolAlias> protocols;
    AliasList<IpAlias> ips;
    AliasList<Ip6Alias> ip6s;
    AliasList<PortAlias> ports;
};

// The one store of the process.
TW_API AliasStore& Aliases();

// The field a table column shows, for sorting: station, IPv4, IPv6 and port columns are
// 0 address and 1 alias; protocol columns 0 type, 1 DSAP, 2 SSAP, 3 name. Other columns sort
// like column 0.
inline std::string_view SortField(const StationAlias& e, int c) {
    return c == 1 ? e.alias.view() : e.mac.view();
}
inline std::string_view SortField(const ProtocolAlias& e, int c) {
    switch (c) {
        case 1:
            return e.dsap.view();
        case 2:
            return e.ssap.view();
        case 3:
            return e.name.view();
        default:
            return e.type.view();
    }
}
inline std::string_view SortField(const IpAlias& e, int c) {
    return c == 1 ? e.alias.view() : e.address.view();
}
inline std::string_view SortField(const Ip6Alias& e, int c) {
    return c == 1 ? e.alias.view() : e.address.view();
}
inline std::string_view SortField(const PortAlias& e, int c) {
    return c == 1 ? e.alias.view() : e.port.view();
}

// Orders table rows by one column, comparing the field texts byte by byte (so addresses and
// ports sort as text: "10.0.0.2" before "9.0.0.1"). Equal rows keep their order. The list
// itself keeps file order; only the table is sorted.
template <typename Entry>
void SortEntries(std::vector<Entry>& rows, int column, bool descending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Entry& a, const Entry& b) {
        auto x = SortField(a, column), y = SortField(b, column);
        return descending ? y < x : x < y;
    });
}

// Conversions of stored address texts; text that is not exactly the form fails.
// Twelve hex digits (either case) to six bytes.
TW_API std::optional<std::array<std::uint8_t, 6>> MacTextToBytes(std::string_view text);
// One to five decimal digits, at most 65535.
TW_API std::optional<std::uint16_t> PortTextToNumber(std::string_view text);

extern template class AliasList<StationAlias>;
extern template class AliasList<ProtocolAlias>;
extern template class AliasList<IpAlias>;
extern template class AliasList<Ip6Alias>;
extern template class AliasList<PortAlias>;

}  // namespace tw::alias
