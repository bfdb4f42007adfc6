#include "filterrules/aliasdlg/editor_model.h"

#include <algorithm>
#include <cctype>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "aliasdlg/editor_rules.h"
#include "msgbox/msgbox.h"

namespace tw::aliasdlg {
namespace {

constexpr int kInvalidData = 1102;
constexpr int kAlreadyPresent = 1101;
constexpr int kNoMemory = 101;

}  // namespace

int SortColumnFromHeader(std::string_view header, int columns) {
    for (int column = 1; column < columns; ++column) {
        if (header == "SORT=" + std::to_string(column))
            return column;
    }
    return 0;
}

std::vector<std::string> ColumnTexts(const alias::StationAlias& e) {
    return {e.mac.str(), e.alias.str()};
}
std::vector<std::string> ColumnTexts(const alias::ProtocolAlias& e) {
    return {e.type.str(), e.dsap.str(), e.ssap.str(), e.name.str()};
}
std::vector<std::string> ColumnTexts(const alias::IpAlias& e) {
    return {e.address.str(), e.alias.str()};
}
std::vector<std::string> ColumnTexts(const alias::Ip6Alias& e) {
    return {e.address.str(), e.alias.str()};
}
std::vector<std::string> ColumnTexts(const alias::PortAlias& e) {
    return {e.port.str(), e.alias.str()};
}

std::array<std::uint8_t, 4> DottedToFields(std::string_view text) {
    std::array<std::uint8_t, 4> fields{};
    std::size_t at = 0;
    for (std::uint8_t& field : fields) {
        unsigned value = 0;
        for (int digits = 0;
             digits < 3 && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
             ++digits, ++at)
            value = value * 10 + static_cast<unsigned>(text[at] - '0');
        field = static_cast<std::uint8_t>(std::min(value, 255u));
        const std::size_t dot = text.find('.', at);
        if (dot == std::string_view::npos)
            break;
        at = dot + 1;
    }
    return fields;
}

template <typename Entry>
std::array<bool, 4>& AliasEditorModel<Entry>::Directions() {
    static std::array<bool, 4> descending{};
    return descending;
}

template <typename Entry>
bool AliasEditorModel<Entry>::Descending(int column) {
    return column >= 0 && column < kColumns && Directions()[static_cast<std::size_t>(column)];
}

template <typename Entry>
void AliasEditorModel<Entry>::Sort() {
    alias::SortEntries(rows_, sortColumn_, Descending(sortColumn_));
}

template <typename Entry>
void AliasEditorModel<Entry>::Open() {
    sortColumn_ = SortColumnFromHeader(list_.header(), kColumns);
    rows_ = list_.snapshot();
    Sort();
    modified_ = false;
}

// The row goes in before the entry joins the list, so a failure leaves the two alike.
template <typename Entry>
void AliasEditorModel<Entry>::AddToTop(const Entry& entry) {
    rows_.insert(rows_.begin(), entry);
    try {
        list_.add(entry);
    } catch (...) {
        rows_.erase(rows_.begin());
        throw;
    }
    modified_ = true;
}

template <typename Entry>
AddResult AliasEditorModel<Entry>::Add(const Input& input) {
    try {
        Entry entry;
        const AddResult made = rules::MakeEntry(input, entry);
        if (made == AddResult::Invalid)
            WarningMessage(kInvalidData);
        if (made != AddResult::Added)
            return made;
        if (rules::IsPresent(list_, entry)) {
            WarningMessage(kAlreadyPresent);
            return AddResult::Present;
        }
        AddToTop(entry);
        Sort();
        return AddResult::Added;
    } catch (const std::bad_alloc&) {
        ErrMessage(kNoMemory);
        return AddResult::NoMemory;
    }
}

template <typename Entry>
std::optional<Entry> AliasEditorModel<Entry>::TakeBack(std::size_t row) {
    if (row >= rows_.size())
        return std::nullopt;
    const Entry entry = rows_[row];
    if (!list_.removeFirstEqual(entry))
        return std::nullopt;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
    modified_ = true;
    return entry;
}

template <typename Entry>
void AliasEditorModel<Entry>::Reset() {
    rows_.clear();
    list_.reset();
    modified_ = true;
}

template <typename Entry>
void AliasEditorModel<Entry>::ClickHeader(int column) {
    if (column < 0 || column >= kColumns)
        return;
    bool& descending = Directions()[static_cast<std::size_t>(column)];
    descending = !descending;
    sortColumn_ = column;
    Sort();
}

// The stations are checked one by one against the list and each other, then join the list in
// one change: a list version is rebuilt per change, so one per station would cost the square.
template <typename Entry>
int AliasEditorModel<Entry>::Import(StationItems items) requires EditorTraits<Entry>::kImports {
    // clang 14 instantiates this body for every list, the constraint notwithstanding.
    if constexpr (EditorTraits<Entry>::kImports) {
        try {
            std::vector<Entry> taken;
            std::unordered_set<std::string> addresses, aliases;
            for (const StationAddrItem* item : items) {
                if (!item)
                    continue;
                const std::optional<Entry> entry = rules::ImportEntry<Entry>(*item);
                if (!entry)
                    continue;
                const std::string_view address = rules::AddressOf(*entry);
                if (addresses.count(std::string(address)) ||
                    list_.findFirst(alias::AliasKey::Address, address))
                    continue;
                const std::string_view name = entry->alias.view();
                if (aliases.count(std::string(name)) ||
                    list_.findFirst(alias::AliasKey::Alias, name)) {
                    WarningMessage(kAlreadyPresent);
                    continue;
                }
                addresses.emplace(address);
                aliases.emplace(name);
                taken.push_back(*entry);
            }
            AddAllToTop(taken);
            return static_cast<int>(taken.size());
        } catch (const std::bad_alloc&) {
            ErrMessage(kNoMemory);
        }
    }
    return 0;
}

// The newest row on top, as single adds put them; a failure leaves rows and list alike.
template <typename Entry>
void AliasEditorModel<Entry>::AddAllToTop(const std::vector<Entry>& entries) {
    if (entries.empty())
        return;
    rows_.insert(rows_.begin(), entries.rbegin(), entries.rend());
    try {
        list_.append(entries);
    } catch (...) {
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(entries.size()));
        throw;
    }
    modified_ = true;
}

template <typename Entry>
std::string AliasEditorModel<Entry>::SortHeader() const {
    return "SORT=" + std::to_string(sortColumn_);
}

// The list's header is what was read from its file. A new sort column is read back at once, so
// that the editor opens on it again within this run.
template <typename Entry>
bool AliasEditorModel<Entry>::Apply() {
    const std::string header = SortHeader();
    if (!list_.writeFile(header))
        return false;
    if (list_.header() != header)
        list_.reload();
    return true;
}

template <typename Entry>
void AliasEditorModel<Entry>::Cancel() {
    if (modified_)
        list_.reload();
}

template class AliasEditorModel<alias::StationAlias>;
template class AliasEditorModel<alias::ProtocolAlias>;
template class AliasEditorModel<alias::IpAlias>;
template class AliasEditorModel<alias::Ip6Alias>;
template class AliasEditorModel<alias::PortAlias>;

}  // namespace tw::aliasdlg
