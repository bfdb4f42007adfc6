#include "core/settings/app_port_list.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "tw/digits.h"

namespace core {
namespace {

constexpr int kDuplicateEntry = 1101;
constexpr int kInvalidPort = 1102;

std::string NameOf(const AppPortEntry& entry) {
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

std::string PortsOf(const AppPortEntry& entry) {
    if (entry.portLow == entry.portHigh)
        return std::to_string(entry.portLow);
    return std::to_string(entry.portLow) + "-" + std::to_string(entry.portHigh);
}

const char* FlagOf(uint32_t flag) {
    return flag == 1 ? "*" : "";
}

// A port field holds five digits at most.
constexpr tw::DigitRules kPortRules{.max = APP_PORT_MAX, .maxLength = 5};

bool NameBefore(const AppPortEntry& a, const AppPortEntry& b) {
    auto bytes = [](const AppPortEntry& entry) {
        const auto* begin = reinterpret_cast<const unsigned char*>(entry.name);
        return std::basic_string_view<unsigned char>(begin, strnlen(entry.name, sizeof entry.name));
    };
    return bytes(a) < bytes(b);
}

}  // namespace

AppPortList::AppPortList(const AppPortTable& table) : table_(table) {
    Fill();
}

void AppPortList::Fill() {
    rows_.clear();
    size_t walked = AppPortWalkLength(table_);
    for (size_t i = 0; i < walked; ++i) {
        const AppPortEntry& entry = table_[i];
        if (entry.inUse == 1)
            rows_.push_back(
                {i, NameOf(entry), PortsOf(entry), FlagOf(entry.tcp), FlagOf(entry.udp)});
    }
    SortBy(column_);
}

void AppPortList::SortBy(AppColumn column) {
    column_ = column;
    auto before = [this](const AppPortRow& a, const AppPortRow& b) {
        const AppPortEntry& x = table_[a.entry];
        const AppPortEntry& y = table_[b.entry];
        switch (column_) {
            case APP_COLUMN_NAME:
                return NameBefore(x, y);
            case APP_COLUMN_PORT:
                return x.portLow < y.portLow;
            case APP_COLUMN_TCP:
                return x.tcp < y.tcp;
            case APP_COLUMN_UDP:
                return x.udp < y.udp;
        }
        return false;
    };
    std::stable_sort(rows_.begin(), rows_.end(), before);
}

AppPortList::AddResult AppPortList::Add(const AppPortInput& input) {
    std::optional<uint32_t> low = tw::DigitsNumber(input.firstPort, kPortRules);
    std::optional<uint32_t> high =
        input.lastPort.empty() ? low : tw::DigitsNumber(input.lastPort, kPortRules);
    // Both flags clear is the table's end mark: stored, it would hide every later range.
    if (!low || !high || (!input.tcp && !input.udp))
        return {Warning(kInvalidPort), false};
    if (*low > *high)
        std::swap(low, high);
    AppPortEntry added{};
    added.inUse = 1;
    std::strncpy(added.name, input.name.c_str(), sizeof added.name - 1);
    added.portLow = *low;
    added.portHigh = *high;
    added.tcp = input.tcp ? 1 : 0;
    added.udp = input.udp ? 1 : 0;
    for (const AppPortEntry& entry : table_) {
        if (entry.inUse == 1 && entry.portLow == added.portLow &&
            entry.portHigh == added.portHigh && entry.tcp == added.tcp && entry.udp == added.udp)
            return {Warning(kDuplicateEntry), false};
    }
    size_t walked = AppPortWalkLength(table_);
    for (size_t i = 0; i < walked; ++i) {
        if (table_[i].inUse == 0) {
            table_[i] = added;
            Fill();
            return {{}, true};
        }
    }
    return {};
}

AppPortInput AppPortList::TakeOut(size_t row) {
    AppPortEntry& entry = table_[rows_.at(row).entry];
    entry.inUse = 0;
    AppPortInput values{NameOf(entry), std::to_string(entry.portLow),
                        std::to_string(entry.portHigh), entry.tcp == 1, entry.udp == 1};
    Fill();
    return values;
}

void AppPortList::UseDefaults() {
    table_ = DefaultAppPortTable();
    Fill();
}

bool AppPortList::CanAdd() const {
    size_t walked = AppPortWalkLength(table_);
    return std::any_of(table_.begin(), table_.begin() + static_cast<std::ptrdiff_t>(walked),
                       [](const AppPortEntry& entry) { return entry.inUse == 0; });
}

}  // namespace core
