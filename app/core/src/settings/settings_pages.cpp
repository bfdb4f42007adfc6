#include "core/settings/settings_pages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tw/digits.h"

namespace core {
namespace {

constexpr int kOutOfRange = 1503;

uint32_t AtLeastOne(uint32_t value) {
    return std::max<uint32_t>(value, 1);
}

std::string Decimal(uint32_t value) {
    return std::to_string(value);
}

}  // namespace

uint32_t EditNumber(std::string_view text) {
    constexpr tw::DigitRules kEditRules{.overflow = tw::DigitRules::Overflow::Clamp, .empty = 0};
    return tw::DigitsNumber(text, kEditRules).value_or(0);
}

uint32_t LimitHdMbytes(uint32_t mbytes, std::vector<FileMessage>& shown) {
    if (mbytes < SETTINGS_HD_MBYTES_LIMIT)
        return mbytes;
    shown.push_back(Warning(kOutOfRange));
    return SETTINGS_MAX_HD_MBYTES;
}

GeneralPageInput GeneralPageTexts(const SystemSettings& settings) {
    GeneralPageInput texts;
    texts.packetNum = Decimal(settings.PacketNum);
    texts.preCapNum = Decimal(settings.PreCapNum);
    texts.aftCapNum = Decimal(settings.AftCapNum);
    texts.rcvBuf = Decimal(settings.RcvBuf);
    texts.eventNum = Decimal(settings.EventNum);
    texts.historyNum = Decimal(settings.HistoryNum);
    texts.hdMbytes = Decimal(settings.HdSliceNum / SETTINGS_MBYTE);
    texts.hdCyclic = settings.HdCyclic != 0;
    return texts;
}

std::vector<FileMessage> ApplyGeneralPage(const GeneralPageInput& input, SystemSettings& settings) {
    std::vector<FileMessage> shown;
    if (input.adapterName) {
        std::strncpy(settings.Adapter, input.adapterName, sizeof settings.Adapter - 1);
        settings.Adapter[sizeof settings.Adapter - 1] = '\0';
    }
    settings.PacketNum = std::clamp(EditNumber(input.packetNum), 1u, SETTINGS_MAX_COUNT);
    uint32_t rcvBuf = AtLeastOne(EditNumber(input.rcvBuf));
    if (rcvBuf > SETTINGS_MAX_RCVBUF) {
        shown.push_back(Warning(kOutOfRange));
        rcvBuf = SETTINGS_MAX_RCVBUF;
    }
    settings.RcvBuf = rcvBuf;
    settings.EventNum = std::clamp(EditNumber(input.eventNum), 1u, SETTINGS_MAX_COUNT);
    settings.HistoryNum = std::clamp(EditNumber(input.historyNum), 1u, SETTINGS_MAX_COUNT);
    settings.PreCapNum = std::min(EditNumber(input.preCapNum), SETTINGS_MAX_TRIGGER);
    settings.AftCapNum = std::min(EditNumber(input.aftCapNum), SETTINGS_MAX_TRIGGER);
    // A slice of 0 bytes would close after every packet and leave a cyclic file no slots.
    uint32_t mbytes = AtLeastOne(LimitHdMbytes(EditNumber(input.hdMbytes), shown));
    settings.HdSliceNum = mbytes << 20;
    settings.HdCyclic = input.hdCyclic ? 1 : 0;
    return shown;
}

SummaryBoxes SummaryBoxesOf(const char (&sysEnv)[33]) {
    SummaryBoxes boxes;
    const char time = sysEnv[0];
    boxes.time = time != '0';
    if (boxes.time)
        boxes.timeKind = time >= '1' && time <= '3' ? time - '0' : 1;
    size_t length = std::char_traits<char>::length(sysEnv);
    for (size_t i = 0; i < SUMMARY_COLUMNS; ++i)
        boxes.columns[i] = i + 1 < length && sysEnv[i + 1] != '0';
    return boxes;
}

void StoreSummaryBoxes(const SummaryBoxes& boxes, char (&sysEnv)[33]) {
    int kind = boxes.timeKind >= 1 && boxes.timeKind <= 3 ? boxes.timeKind : 1;
    sysEnv[0] = boxes.time ? static_cast<char>('0' + kind) : '0';
    for (size_t i = 0; i < SUMMARY_COLUMNS; ++i)
        sysEnv[i + 1] = boxes.columns[i] ? '1' : '0';
}

}  // namespace core
