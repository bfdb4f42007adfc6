#include <gtest/gtest.h>

#include "core/shell/about_texts.h"

namespace {

TEST(AboutTexts, Fields) {
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    EXPECT_EQ(core::MacAddressText(mac), "001A2B3C4D5E");
    EXPECT_EQ(core::DriverVersionText(4, 0), "4.00");
    EXPECT_EQ(core::LinkSpeedText(1000000), "100 Mbps");
    EXPECT_EQ(core::LinkSpeedText(0xFFFFFFFF), "");
    EXPECT_EQ(core::CountText(999), "999");
    EXPECT_EQ(core::CountText(30000), "30,000");
}

TEST(AboutTexts, Utilisation) {
    struct Case {
        uint64_t used;
        uint32_t size;
        bool clamp;
        const char* text;
    };
    const Case cases[] = {
        {0, 8192, false, "0.00%"},
        {4096, 8192, false, "50.00%"},
        {1, 3, false, "33.33%"},
        {9000, 8192, false, "109.86%"},
        {9000, 8192, true, "100.00%"},
        {0xFFFFFFFF, 8192, false, ""},
        {0xFFFFFFFE, 30000, true, "100.00%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::UtilisationText(c.used, c.size, c.clamp), c.text) << c.used;
}

}  // namespace
