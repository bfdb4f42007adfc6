#include "registry/interface_instances.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>

#include "registry/registry_writer.h"
#include "win/clock.h"
#include "win/error.h"
#include "win/registry.h"

namespace drivers {

namespace {

constexpr size_t kLongestName = 256;

template <typename Number>
std::optional<Number> ReadNumber(std::string_view& text) {
    Number number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data() + text.size() || *end != ' ')
        return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
    return number;
}

std::optional<KnownInterface> ParseEntry(std::string_view text) {
    const auto instance = ReadNumber<size_t>(text);
    const auto day = instance ? ReadNumber<int64_t>(text) : std::nullopt;
    if (!day || *instance < kFirstInterfaceInstance || text.empty() || text.size() >= kLongestName)
        return std::nullopt;
    return KnownInterface{std::string(text), *instance, *day};
}

std::string EntryText(const KnownInterface& interface) {
    return std::to_string(interface.instance) + " " + std::to_string(interface.lastSeenDay) + " " +
           interface.name;
}

// The list in its value; nullopt when there is none.
std::optional<std::vector<KnownInterface>> ReadList() {
    const RegistryReader key(kInterfaceInstancesKey);
    win::DWORD size = 0;
    win::DWORD type = 0;
    if (!key.get() ||
        win::RegQueryValueEx(key.get(), kInterfaceInstancesValue, nullptr, &type, nullptr, &size) !=
            win::ERROR_SUCCESS ||
        type != win::REG_MULTI_SZ)
        return std::nullopt;
    std::string data(size, '\0');
    if (win::RegQueryValueEx(key.get(), kInterfaceInstancesValue, nullptr, nullptr,
                             reinterpret_cast<win::BYTE*>(data.data()),
                             &size) != win::ERROR_SUCCESS)
        return std::nullopt;
    data.resize(std::min<size_t>(size, data.size()));
    std::vector<KnownInterface> known;
    std::string_view rest(data);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\0'), rest.size());
        if (end == 0)
            break;
        const auto entry = ParseEntry(rest.substr(0, end));
        const bool taken = entry && std::any_of(known.begin(), known.end(), [&](const auto& k) {
                               return k.instance == entry->instance || k.name == entry->name;
                           });
        if (entry && !taken)
            known.push_back(*entry);
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return known;
}

std::vector<KnownInterface> ReadEarlierForm(int64_t today) {
    std::vector<KnownInterface> found;
    const RegistryReader key(kEarlierInstancesKey);
    if (!key.get())
        return found;
    for (win::DWORD index = 0;; ++index) {
        char name[kLongestName];
        win::DWORD nameSize = sizeof(name);
        win::DWORD type = 0;
        win::DWORD value = 0;
        win::DWORD valueSize = sizeof(value);
        const auto status = win::RegEnumValue(key.get(), index, name, &nameSize, nullptr, &type,
                                              reinterpret_cast<win::BYTE*>(&value), &valueSize);
        if (status == win::ERROR_MORE_DATA)
            continue;
        if (status != win::ERROR_SUCCESS)
            break;
        const bool taken = std::any_of(found.begin(), found.end(),
                                       [&](const auto& known) { return known.instance == value; });
        if (type == win::REG_DWORD && valueSize == sizeof(value) && nameSize > 0 &&
            value >= kFirstInterfaceInstance && !taken)
            found.push_back({std::string(name, nameSize), value, today});
    }
    return found;
}

bool EarlierFormExists() {
    return RegistryReader(kEarlierInstancesKey).get() != nullptr;
}

}  // namespace

int64_t DayNumberToday() {
    const auto now = win::GetClock().now();
    return std::chrono::floor<std::chrono::days>(now).time_since_epoch().count();
}

InterfaceInstances::InterfaceInstances(int64_t today) : today_(today) {
    earlierForm_ = EarlierFormExists();
    if (auto list = ReadList()) {
        known_ = std::move(*list);
    } else if (earlierForm_) {
        known_ = ReadEarlierForm(today_);
        changed_ = true;
    }
    std::sort(known_.begin(), known_.end(),
              [](const auto& a, const auto& b) { return a.instance < b.instance; });
}

size_t InterfaceInstances::instanceOf(const std::string& name) {
    for (auto& interface : known_)
        if (interface.name == name) {
            changed_ = changed_ || interface.lastSeenDay != today_;
            interface.lastSeenDay = today_;
            return interface.instance;
        }
    const size_t instance = known_.empty() ? kFirstInterfaceInstance : known_.back().instance + 1;
    known_.push_back({name, instance, today_});
    changed_ = true;
    return instance;
}

std::vector<KnownInterface> InterfaceInstances::known() const {
    return known_;
}

void InterfaceInstances::forgetStale(const std::function<bool(const KnownInterface&)>& mayForget) {
    std::vector<KnownInterface> candidates;
    std::copy_if(known_.begin(), known_.end(), std::back_inserter(candidates), mayForget);
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.lastSeenDay != b.lastSeenDay ? a.lastSeenDay > b.lastSeenDay
                                              : a.instance > b.instance;
    });
    std::vector<size_t> forgotten;
    for (size_t place = 0; place < candidates.size(); ++place)
        if (place >= kGoneKeptMost || today_ - candidates[place].lastSeenDay > kGoneKeptDays)
            forgotten.push_back(candidates[place].instance);
    const size_t removed = std::erase_if(known_, [&](const auto& interface) {
        return std::find(forgotten.begin(), forgotten.end(), interface.instance) != forgotten.end();
    });
    changed_ = changed_ || removed > 0;
}

void InterfaceInstances::save() {
    if (changed_) {
        std::vector<std::string> entries;
        for (const auto& interface : known_)
            entries.push_back(EntryText(interface));
        if (!RegistryWriter(kInterfaceInstancesKey, false)
                 .setMultiText(kInterfaceInstancesValue, entries))
            return;
        changed_ = false;
    }
    if (earlierForm_) {
        DeleteKeyTree(kEarlierInstancesKey);
        earlierForm_ = false;
    }
}

}  // namespace drivers
