#include "netutil/time_fields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

namespace {

auto Fields(const TimeFields& t) {
    return std::make_tuple(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Tests run with TZ=UTC; this pins it for a run by hand too.
class TimeFieldsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(TimeFieldsTest, TimeCnvGivesLocalTime) {
    TimeFields t;
    TimeCnv(1072915199, &t);  // 2003-12-31 23:59:59 UTC
    EXPECT_EQ(Fields(t), std::make_tuple(2003, 12, 31, 23, 59, 59));
    TimeCnv(951782400, &t);  // 2000-02-29 00:00:00 UTC
    EXPECT_EQ(Fields(t), std::make_tuple(2000, 2, 29, 0, 0, 0));

    setenv("TZ", "JST-9", 1);
    tzset();
    TimeCnv(1072915199, &t);
    EXPECT_EQ(Fields(t), std::make_tuple(2004, 1, 1, 8, 59, 59));
}

TEST_F(TimeFieldsTest, TimeSecIncStepsUpToMidnight) {
    const struct {
        TimeFields in;
        TimeFields out;
        int result;
    } cases[] = {
        {{2003, 12, 31, 23, 59, 59}, {2003, 12, 31, 24, 0, 0}, 0},
        {{2003, 12, 31, 10, 59, 59}, {2003, 12, 31, 11, 0, 0}, 1},
        {{2003, 12, 31, 10, 30, 59}, {2003, 12, 31, 10, 31, 0}, 1},
        {{2003, 12, 31, 0, 0, 0}, {2003, 12, 31, 0, 0, 1}, 1},
    };
    for (const auto& c : cases) {
        TimeFields t = c.in;
        EXPECT_EQ(TimeSecInc(&t), c.result);
        EXPECT_EQ(Fields(t), Fields(c.out));
    }
    // A walk through the day takes 86,400 steps.
    TimeFields t{2003, 1, 1, 0, 0, 0};
    int seconds = 1;
    while (TimeSecInc(&t))
        ++seconds;
    EXPECT_EQ(seconds, 86400);
}

TEST_F(TimeFieldsTest, DateFileToDateReadsTheName) {
    const struct {
        const char* name;
        TimeFields date;
    } cases[] = {
        {"20031231.trf", {2003, 12, 31, 0, 0, 0}},
        {"19990101.trf", {1999, 1, 1, 0, 0, 0}},
        {"2003", {2003, 0, 0, 0, 0, 0}},
        {"20031", {2003, 1, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"x0031231.trf", {0, 12, 31, 0, 0, 0}},
        {"readme.txt", {0, 0, 0, 0, 0, 0}},
        {"20a31231", {20, 12, 31, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TimeFields t;
        std::memset(&t, 0x7F, sizeof t);
        DateFileToDate(c.name, &t);
        EXPECT_EQ(Fields(t), Fields(c.date)) << c.name;
    }
}

TEST_F(TimeFieldsTest, DateFileToDateStopsAtAShortName) {
    // Bytes after the terminator belong to no name: a read there would take "99".
    char name[9] = {'2', '0', '0', '3', '1', '2', '\0', '9', '9'};
    TimeFields t;
    DateFileToDate(name, &t);
    EXPECT_EQ(Fields(t), std::make_tuple(2003, 12, 0, 0, 0, 0));
}

}  // namespace
