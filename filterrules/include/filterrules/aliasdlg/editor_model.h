#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aliasdb/alias_store.h"
#include "filterrules/aliasdlg/station_addr_item.h"
#include "tw/export.h"

// The rules of the five alias editor pages, over the process-wide lists. A page's widgets only
// pass their input texts in and show the rows that come out. Texts are bytes in the ANSI code
// page; messages are shown here by number.
namespace tw::aliasdlg {

// What an add did. Invalid (warning 1102), Present (warning 1101) and NoMemory (error 101) have
// shown their message; the input fields keep their text.
enum class AddResult { Ignored, Added, Invalid, Present, NoMemory };

// The input fields of each page, as typed.
struct StationInput {
    std::string mac;
    std::string alias;
};
struct ProtocolInput {
    std::string type;
    std::string dsap;
    std::string ssap;
    std::string name;
};
struct IpInput {
    std::optional<std::array<std::uint8_t, 4>> address;  // none while the control is blank
    std::string alias;
};
struct Ip6Input {
    std::optional<std::array<std::uint8_t, 16>> address;  // none while the edit is empty
    std::string alias;
};
struct PortInput {
    std::string port;
    std::string alias;
};

template <typename Entry>
struct EditorTraits;
template <>
struct EditorTraits<alias::StationAlias> {
    using Input = StationInput;
    static constexpr int kColumns = 2;
    static constexpr bool kImports = true;
};
template <>
struct EditorTraits<alias::ProtocolAlias> {
    using Input = ProtocolInput;
    static constexpr int kColumns = 4;
    static constexpr bool kImports = false;
};
template <>
struct EditorTraits<alias::IpAlias> {
    using Input = IpInput;
    static constexpr int kColumns = 2;
    static constexpr bool kImports = true;
};
template <>
struct EditorTraits<alias::Ip6Alias> {
    using Input = Ip6Input;
    static constexpr int kColumns = 2;
    static constexpr bool kImports = true;
};
template <>
struct EditorTraits<alias::PortAlias> {
    using Input = PortInput;
    static constexpr int kColumns = 2;
    static constexpr bool kImports = false;
};

// The stations an Import reads.
using StationItems = std::span<const StationAddrItem* const>;

// The sort column a list's file header names: "SORT=1" (protocol list also "SORT=2" and
// "SORT=3") exactly, else 0.
TW_API int SortColumnFromHeader(std::string_view header, int columns);

// The texts of a table row, one per column.
TW_API std::vector<std::string> ColumnTexts(const alias::StationAlias& entry);
TW_API std::vector<std::string> ColumnTexts(const alias::ProtocolAlias& entry);
TW_API std::vector<std::string> ColumnTexts(const alias::IpAlias& entry);
TW_API std::vector<std::string> ColumnTexts(const alias::Ip6Alias& entry);
TW_API std::vector<std::string> ColumnTexts(const alias::PortAlias& entry);

// The four numbers of a dotted address text, for the IPv4 page's take-back: each part is at
// most three digits, values above 255 become 255 and missing parts 0.
TW_API std::array<std::uint8_t, 4> DottedToFields(std::string_view text);

// One editor page's state: its table rows in table order, the sort column, the page-modified
// flag. Every change goes straight into the list, so lookups see it at once.
template <typename Entry>
class TW_API AliasEditorModel {
  public:
    using Input = typename EditorTraits<Entry>::Input;
    static constexpr int kColumns = EditorTraits<Entry>::kColumns;

    explicit AliasEditorModel(alias::AliasList<Entry>& list) : list_(list) {}

    // The page opens: sort column from the list's header, one row per entry, sorted, unchanged.
    void Open();

    const std::vector<Entry>& rows() const { return rows_; }
    int sortColumn() const { return sortColumn_; }
    bool modified() const { return modified_; }

    // Checks the input and appends the entry to the list; the new row goes to the top and the
    // table is sorted again.
    AddResult Add(const Input& input);
    // Removes the row and its entry and gives the entry back for the input fields; nothing for
    // a row that is not there.
    std::optional<Entry> TakeBack(std::size_t row);
    // Empties the table and the list.
    void Reset();
    // Flips the column's direction, makes it the sort column and sorts.
    void ClickHeader(int column);
    // Adds each station's address that is neither a group nor an all-zero or all-ones address
    // and not yet in the list, with the address text as its alias. The rows go to the top
    // unsorted. Returns how many were added.
    int Import(StationItems items) requires EditorTraits<Entry>::kImports;

    // "SORT=" and the current sort column.
    std::string SortHeader() const;
    // OK: writes the list's file with the sort header; false when the write failed (its message
    // has been shown).
    bool Apply();
    // Cancel: a changed page throws its edits away by reloading the list from its file.
    void Cancel();

    // The process-wide direction of a column of this page: false ascending, as it starts.
    static bool Descending(int column);

  private:
    void Sort();
    void AddToTop(const Entry& entry);
    void AddAllToTop(const std::vector<Entry>& entries);
    static std::array<bool, 4>& Directions();

    alias::AliasList<Entry>& list_;
    std::vector<Entry> rows_;
    int sortColumn_ = 0;
    bool modified_ = false;
};

extern template class AliasEditorModel<alias::StationAlias>;
extern template class AliasEditorModel<alias::ProtocolAlias>;
extern template class AliasEditorModel<alias::IpAlias>;
extern template class AliasEditorModel<alias::Ip6Alias>;
extern template class AliasEditorModel<alias::PortAlias>;

using StationEditorModel = AliasEditorModel<alias::StationAlias>;
using ProtocolEditorModel = AliasEditorModel<alias::ProtocolAlias>;
using IpEditorModel = AliasEditorModel<alias::IpAlias>;
using Ip6EditorModel = AliasEditorModel<alias::Ip6Alias>;
using PortEditorModel = AliasEditorModel<alias::PortAlias>;

}  // namespace tw::aliasdlg
