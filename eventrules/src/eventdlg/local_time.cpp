#include <chrono>
#include <ctime>
#include <limits>

#include "eventrules/eventdlg/condition_rules.h"

namespace tw::eventdlg {
namespace {

// mktime would quietly move a 31 February or a 25th hour; such fields are no date.
bool FieldsInRange(const TimeFields& local) {
    using namespace std::chrono;
    if (local.year < 1 || local.year > 9999 || local.month < 1 || local.month > 12 ||
        local.day < 1 || local.day > 31)
        return false;
    const year_month_day date{year{local.year}, month{static_cast<unsigned>(local.month)},
                              day{static_cast<unsigned>(local.day)}};
    return date.ok() && local.hour >= 0 && local.hour <= 23 && local.minute >= 0 &&
           local.minute <= 59 && local.second >= 0 && local.second <= 59;
}

}  // namespace

std::optional<uint32_t> LocalTimeToEventTime(const TimeFields& local) {
    if (!FieldsInRange(local))
        return std::nullopt;
    std::tm fields{};
    fields.tm_year = local.year - 1900;
    fields.tm_mon = local.month - 1;
    fields.tm_mday = local.day;
    fields.tm_hour = local.hour;
    fields.tm_min = local.minute;
    fields.tm_sec = local.second;
    fields.tm_isdst = -1;
    const std::time_t value = std::mktime(&fields);
    // mktime's failure is -1, which is also a time before 1970: refused either way.
    if (value < 0 || value > std::time_t{std::numeric_limits<uint32_t>::max()})
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

TimeFields EventTimeToLocal(uint32_t time) {
    TimeFields local{};
    TimeCnv(static_cast<time_t>(time), &local);
    return local;
}

}  // namespace tw::eventdlg
