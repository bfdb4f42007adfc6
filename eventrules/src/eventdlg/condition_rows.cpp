#include <charconv>

#include "eventrules/eventdlg/condition_rules.h"

namespace tw::eventdlg {
namespace {

constexpr int kAboveEntry = 0;
constexpr int kBelowEntry = 1;
constexpr int kSuccessiveEntry = 1;
constexpr int kDefaultValueEntry = 1;

int IndicationEntry(int32_t indication) {
    if (indication == EVENT_INDICATION_ABOVE)
        return kAboveEntry;
    if (indication == EVENT_INDICATION_BELOW)
        return kBelowEntry;
    return kNoSelection;
}

int CounterEntry(int32_t mode) {
    return mode != EVENT_MODE_ONE_SHOT ? kSuccessiveEntry : 0;
}

int32_t IndicationOf(const ConditionRow& row) {
    return row.indication == kAboveEntry ? EVENT_INDICATION_ABOVE : EVENT_INDICATION_BELOW;
}

int32_t ModeOf(const ConditionRow& row) {
    return row.counter == kSuccessiveEntry ? EVENT_MODE_SUCCESSIVE : EVENT_MODE_ONE_SHOT;
}

std::string NumberText(uint32_t value) {
    return std::to_string(value);
}

// Rate and interval rows: a tick, an indication, a counter mode and their number.
template <typename Item>
ConditionRow IndicatedRow(const Item& item, uint32_t value) {
    ConditionRow row;
    row.ticked = item.enabled == 1;
    row.indication = IndicationEntry(item.indication);
    row.counter = CounterEntry(item.mode);
    row.value = NumberText(value);
    return row;
}

template <typename Item>
void WriteIndicated(const ConditionRow& row, Item& item) {
    item.enabled = row.ticked ? 1 : 0;
    item.indication = IndicationOf(row);
    item.mode = ModeOf(row);
}

}  // namespace

ConditionRow RateRowFromItem(const RateEventItem& item) {
    return IndicatedRow(item, item.threshold);
}

ConditionRow CountRowFromItem(const CountEventItem& item) {
    ConditionRow row;
    row.ticked = item.enabled == 1;
    row.base = item.base != EVENT_BASE_CURRENT ? kDefaultValueEntry : 0;
    row.value = NumberText(static_cast<uint32_t>(item.value));
    return row;
}

ConditionRow IntervalRowFromItem(const IntervalEventItem& item) {
    return IndicatedRow(item, item.seconds);
}

std::optional<uint32_t> ReadConditionValue(std::string_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(kValueEditChars))
        return std::nullopt;
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    if (value < kMinConditionValue || value > kMaxConditionValue)
        return std::nullopt;
    return value;
}

void WriteRateRow(const ConditionRow& row, uint32_t value, int32_t code, RateEventItem& item) {
    WriteIndicated(row, item);
    item.threshold = value;
    item.kind = EVENT_KIND_TRAFFIC;
    item.code = code;
}

void WriteCountRow(const ConditionRow& row, uint32_t value, int32_t kind, int32_t code,
                   CountEventItem& item) {
    item.enabled = row.ticked ? 1 : 0;
    item.armed = item.enabled;
    item.base = row.base == kDefaultValueEntry ? EVENT_BASE_DEFAULT : EVENT_BASE_CURRENT;
    item.value = value;
    item.kind = kind;
    item.code = code;
}

void WriteIntervalRow(const ConditionRow& row, uint32_t value, IntervalEventItem& item) {
    WriteIndicated(row, item);
    item.seconds = value;
    item.seen = 0;
}

}  // namespace tw::eventdlg
