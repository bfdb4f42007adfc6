#include "core/settings/settings_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace core;

GeneralPageInput TypicalInput() {
    GeneralPageInput input;
    input.packetNum = "100";
    input.preCapNum = "5";
    input.aftCapNum = "6";
    input.rcvBuf = "2000";
    input.eventNum = "300";
    input.historyNum = "30";
    input.hdMbytes = "10";
    input.hdCyclic = true;
    return input;
}

struct GeneralCase {
    const char* what;
    std::string GeneralPageInput::*field;
    const char* typed;
    uint32_t SystemSettings::*stored;
    uint32_t expected;
    std::vector<int> warnings;
};

TEST(GeneralPageTest, StoresTypedValuesWithinTheirRanges) {
    const std::vector<GeneralCase> cases = {
        {"packets 0", &GeneralPageInput::packetNum, "0", &SystemSettings::PacketNum, 1, {}},
        {"packets empty", &GeneralPageInput::packetNum, "", &SystemSettings::PacketNum, 1, {}},
        {"packets pasted",
         &GeneralPageInput::packetNum,
         "123456",
         &SystemSettings::PacketNum,
         9999,
         {}},
        {"buffer 50000",
         &GeneralPageInput::rcvBuf,
         "50000",
         &SystemSettings::RcvBuf,
         30000,
         {1503}},
        {"buffer 30000", &GeneralPageInput::rcvBuf, "30000", &SystemSettings::RcvBuf, 30000, {}},
        {"buffer 0", &GeneralPageInput::rcvBuf, "0", &SystemSettings::RcvBuf, 1, {}},
        {"events 0", &GeneralPageInput::eventNum, "0", &SystemSettings::EventNum, 1, {}},
        {"days 10000",
         &GeneralPageInput::historyNum,
         "10000",
         &SystemSettings::HistoryNum,
         9999,
         {}},
        {"pre-trigger 26", &GeneralPageInput::preCapNum, "26", &SystemSettings::PreCapNum, 25, {}},
        {"pre-trigger 0", &GeneralPageInput::preCapNum, "0", &SystemSettings::PreCapNum, 0, {}},
        {"post-trigger 99", &GeneralPageInput::aftCapNum, "99", &SystemSettings::AftCapNum, 25, {}},
        {"hd 5000",
         &GeneralPageInput::hdMbytes,
         "5000",
         &SystemSettings::HdSliceNum,
         4095u << 20,
         {1503}},
        {"hd 4095",
         &GeneralPageInput::hdMbytes,
         "4095",
         &SystemSettings::HdSliceNum,
         4095u << 20,
         {}},
        {"hd 0", &GeneralPageInput::hdMbytes, "0", &SystemSettings::HdSliceNum, 1u << 20, {}},
        {"hd not a number",
         &GeneralPageInput::hdMbytes,
         "1-2",
         &SystemSettings::HdSliceNum,
         1u << 20,
         {}},
    };
    for (const GeneralCase& c : cases) {
        GeneralPageInput input = TypicalInput();
        input.*c.field = c.typed;
        SystemSettings settings;
        std::vector<FileMessage> shown = ApplyGeneralPage(input, settings);
        EXPECT_EQ(settings.*c.stored, c.expected) << c.what;
        std::vector<int> numbers;
        for (FileMessage message : shown) {
            EXPECT_EQ(message.severity, msgbox::Severity::Warning) << c.what;
            numbers.push_back(message.number);
        }
        EXPECT_EQ(numbers, c.warnings) << c.what;
    }
}

TEST(GeneralPageTest, WarnsForBufferBeforeHdSizeAndKeepsTheRest) {
    GeneralPageInput input = TypicalInput();
    input.rcvBuf = "99999";
    input.hdMbytes = "9999";
    input.adapterName = "eth1";
    SystemSettings settings;
    std::strcpy(settings.SysEnv, "11111111111");
    EXPECT_EQ(ApplyGeneralPage(input, settings).size(), 2u);
    EXPECT_STREQ(settings.Adapter, "eth1");
    EXPECT_EQ(settings.PacketNum, 100u);
    EXPECT_EQ(settings.PreCapNum, 5u);
    EXPECT_EQ(settings.AftCapNum, 6u);
    EXPECT_EQ(settings.EventNum, 300u);
    EXPECT_EQ(settings.HistoryNum, 30u);
    EXPECT_EQ(settings.HdCyclic, 1u);
    EXPECT_STREQ(settings.SysEnv, "11111111111");
}

TEST(GeneralPageTest, TextsShowTheRecordAndHdSizeInMegabytes) {
    SystemSettings settings;
    settings.PacketNum = 5000;
    settings.HdSliceNum = 100u << 20;
    settings.HdCyclic = 1;
    GeneralPageInput texts = GeneralPageTexts(settings);
    EXPECT_EQ(texts.packetNum, "5000");
    EXPECT_EQ(texts.hdMbytes, "100");
    EXPECT_TRUE(texts.hdCyclic);
    SystemSettings back = settings;
    ApplyGeneralPage(texts, back);
    EXPECT_EQ(back.HdSliceNum, settings.HdSliceNum);
}

TEST(GeneralPageTest, HdSizeCheckOnFocusLoss) {
    std::vector<FileMessage> shown;
    EXPECT_EQ(LimitHdMbytes(4096, shown), 4095u);
    EXPECT_EQ(LimitHdMbytes(4095, shown), 4095u);
    EXPECT_EQ(LimitHdMbytes(0, shown), 0u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Warning(1503));
}

struct SummaryCase {
    const char* sysEnv;
    bool time;
    int timeKind;
    std::array<bool, SUMMARY_COLUMNS> columns;
};

TEST(SummaryPageTest, BoxesFromTheLayout) {
    const std::vector<SummaryCase> cases = {
        {"01111111111", false, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"10000000000", true, 1, {}},
        {"2", true, 2, {}},
        {"31010101010", true, 3, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {"7x000000009", true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const SummaryCase& c : cases) {
        char sysEnv[33] = {};
        std::strcpy(sysEnv, c.sysEnv);
        SummaryBoxes boxes = SummaryBoxesOf(sysEnv);
        EXPECT_EQ(boxes.time, c.time) << c.sysEnv;
        EXPECT_EQ(boxes.timeKind, c.timeKind) << c.sysEnv;
        EXPECT_EQ(boxes.columns, c.columns) << c.sysEnv;
    }
}

TEST(SummaryPageTest, BoxesBackInLayoutOrder) {
    char sysEnv[33] = {};
    std::strcpy(sysEnv, "11111111111TAIL");
    SummaryBoxes boxes;
    boxes.time = true;
    boxes.timeKind = 3;
    boxes.columns = {1, 0, 0, 1, 0, 0, 0, 0, 1, 1};
    StoreSummaryBoxes(boxes, sysEnv);
    EXPECT_STREQ(sysEnv, "31001000011TAIL");
    boxes.time = false;
    StoreSummaryBoxes(boxes, sysEnv);
    EXPECT_EQ(sysEnv[0], '0');
}

}  // namespace
