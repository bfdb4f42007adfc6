#include "netutil/time_fields.h"

#include <cstring>

#include "text_scan.h"

namespace {

struct NameField {
    int offset;
    int width;
};
constexpr NameField kYearField{0, 4};
constexpr NameField kMonthField{4, 2};
constexpr NameField kDayField{6, 2};
constexpr int kDateCharacters = 8;

// The decimal value of the field's leading digits; 0 when it does not start with one or lies
// beyond the end of the name.
int FieldValue(const char* name, int length, NameField field) {
    int value = 0;
    for (int i = field.offset; i < field.offset + field.width && i < length; ++i) {
        if (!netutil_text::IsAsciiDigit(name[i]))
            break;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

}  // namespace

void TimeCnv(time_t value, TimeFields* out) {
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    struct tm local {};
    if (!localtime_r(&value, &local))
        return;
    out->year = local.tm_year + 1900;
    out->month = local.tm_mon + 1;
    out->day = local.tm_mday;
    out->hour = local.tm_hour;
    out->minute = local.tm_min;
    out->second = local.tm_sec;
}

int TimeSecInc(TimeFields* fields) {
    if (!fields)
        return 0;
    if (++fields->second >= 60) {
        fields->second = 0;
        if (++fields->minute >= 60) {
            fields->minute = 0;
            ++fields->hour;
        }
    }
    return fields->hour < 24 ? 1 : 0;
}

void DateFileToDate(const char* name, TimeFields* out) {
    if (!out)
        return;
    std::memset(out, 0, sizeof *out);
    if (!name)
        return;
    const int length = netutil_text::BoundedLength(name, kDateCharacters);
    out->year = FieldValue(name, length, kYearField);
    out->month = FieldValue(name, length, kMonthField);
    out->day = FieldValue(name, length, kDayField);
}
