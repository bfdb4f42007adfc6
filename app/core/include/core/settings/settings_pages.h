#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_message.h"
#include "core/settings.h"

// The rules of the General and Summary window pages of the System Settings sheet.
namespace core {

constexpr uint32_t SETTINGS_MAX_RCVBUF = 30000;
// The HD size accepted at OK, in megabytes; its spin only steps to 1024.
constexpr uint32_t SETTINGS_HD_MBYTES_LIMIT = 4096;

// An edit's text as an unsigned decimal number: anything but digits reads as 0, and a number
// too large for 32 bits as the largest.
uint32_t EditNumber(std::string_view text);

// The HD size as the page keeps it: 4096 megabytes or more become 4095, with warning 1503.
uint32_t LimitHdMbytes(uint32_t mbytes, std::vector<FileMessage>& shown);

// What the General page's controls hold at OK.
struct GeneralPageInput {
    const char* adapterName = nullptr;  // name of the selected adapter; null when none
    std::string packetNum;
    std::string preCapNum;
    std::string aftCapNum;
    std::string rcvBuf;
    std::string eventNum;
    std::string historyNum;
    std::string hdMbytes;
    bool hdCyclic = false;
};

// The General page's texts for an opened record, in GeneralPageInput's order.
GeneralPageInput GeneralPageTexts(const SystemSettings& settings);

// OK: the controls into the record, in the page's order; returns the warnings to show, in order.
std::vector<FileMessage> ApplyGeneralPage(const GeneralPageInput& input, SystemSettings& settings);

constexpr size_t SUMMARY_COLUMNS = 10;

// The Summary window page's boxes. timeKind is 1 delta, 2 elapsed, 3 absolute, 0 none chosen.
struct SummaryBoxes {
    bool time = false;
    int timeKind = 0;
    std::array<bool, SUMMARY_COLUMNS> columns{};
};

SummaryBoxes SummaryBoxesOf(const char (&sysEnv)[33]);
// Characters 0 to 10 of the layout from the boxes; the rest stay.
void StoreSummaryBoxes(const SummaryBoxes& boxes, char (&sysEnv)[33]);

}  // namespace core
