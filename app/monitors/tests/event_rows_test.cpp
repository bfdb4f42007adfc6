#include "monitors/event_rows.h"

#include <gtest/gtest.h>

namespace {

TEST(EventRowsTest, NamesKindsAndCounts) {
    struct Case {
        int32_t kind, code;
        const char *type, *description;
        int image;
    } cases[] = {
        {6, 0x2504, "Traffic", "Errors Event", 6},
        {1, 0x3002, "Error", "Overrun Event", 1},
        {5, 0x1002, "Time", "Capture Interval Event", 5},
        {6, 0x2503, "Traffic", "Undefined Event", 6},  // captured kilobytes has no row
        {12, 0x7777, "Undefined", "Undefined Event", 0},
        {-1, 0x4000, "Undefined", "Filter Event", 0},
    };
    for (const Case& c : cases) {
        const monitors::EventRowTexts row = monitors::EventRow({c.kind, 0, 1, c.code});
        EXPECT_EQ(row.type, c.type) << c.kind;
        EXPECT_EQ(row.description, c.description) << c.code;
        EXPECT_EQ(monitors::EventKindImage(c.kind), c.image);
    }
}

TEST(EventRowsTest, TimeInLocalTimeAndCountWithCommas) {
    // The tests run with TZ=UTC.
    const monitors::EventRowTexts row = monitors::EventRow({4, 1765792800, 1234, 0x1000});
    EXPECT_EQ(row.time, "12/15/2025 10:00:00");
    EXPECT_EQ(row.count, "1,234");
}

}  // namespace
