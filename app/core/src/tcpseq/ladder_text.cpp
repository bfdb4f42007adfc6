#include "core/tcpseq/ladder_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "capture/driver_records.h"
#include "core/tcpseq/ip_select.h"

namespace core {
namespace {

constexpr int64_t kDayMs = 86400000;
constexpr int64_t kDayFormLimitMs = 10000 * 1000;
constexpr int64_t kSecondsLimit = 9999;
constexpr uint32_t kBlack = 0;

std::string RightIn(std::string text, size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// A wider value stays whole and shifts what follows.
std::string LeftIn(std::string text, size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// A number's digits without the C library's formatting, for rows painted by the thousand.
struct NumberText {
    char data[12];
    size_t size = 0;
    std::string_view view() const { return {data, size}; }
};

NumberText UnsignedText(uint64_t value, size_t minDigits = 1) {
    char reversed[24];
    size_t n = 0;
    do {
        reversed[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && n < sizeof reversed);
    while (n < minDigits && n < sizeof reversed)
        reversed[n++] = '0';
    NumberText text;
    const size_t kept = std::min(n, sizeof text.data);
    for (size_t i = 0; i < kept; ++i)
        text.data[i] = reversed[n - 1 - i];
    text.size = kept;
    return text;
}

NumberText Hex8Text(uint32_t value) {
    NumberText text;
    for (int i = 0; i < 8; ++i)
        text.data[i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
    text.size = 8;
    return text;
}

std::string Unsigned(uint32_t value) {
    return std::string(UnsignedText(value).view());
}

std::string Hex8(uint32_t value) {
    return std::string(Hex8Text(value).view());
}

LadderText Right(std::string_view text, size_t width) {
    LadderText out;
    out.appendRight(text, width);
    return out;
}

LadderText DayFormDifference(const TcpSeqEntry& now, const TcpSeqEntry& before) {
    const int64_t ms = (int64_t{now.timeHigh} - before.timeHigh) * kDayMs +
                       (int64_t{now.timeLow} - before.timeLow);
    if (ms < 0 || ms >= kDayFormLimitMs)
        return LadderText("---.---");
    LadderText text(UnsignedText(static_cast<uint64_t>(ms / 1000)).view());
    text.append(".");
    text.append(UnsignedText(static_cast<uint64_t>(ms % 1000), 3).view());
    return text;
}

LadderText SecondsFormDifference(const TcpSeqEntry& now, const TcpSeqEntry& before) {
    int64_t seconds = int64_t{now.timeHigh} - before.timeHigh;
    int64_t micros = int64_t{now.timeLow} - before.timeLow;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    if (seconds < 0 || seconds > kSecondsLimit)
        return LadderText("---.-------");
    LadderText text(UnsignedText(static_cast<uint64_t>(seconds), 3).view());
    text.append(".");
    text.append(UnsignedText(static_cast<uint64_t>(micros), 6).view());
    return text;
}

LadderText TimeText(std::span<const TcpSeqEntry> entries, size_t i) {
    const bool dayForm = IsDayNumberTime(entries[i].timeHigh);
    if (i == 0)
        return LadderText(dayForm ? "0.000" : "000.000000");
    return dayForm ? DayFormDifference(entries[i], entries[i - 1])
                   : SecondsFormDifference(entries[i], entries[i - 1]);
}

size_t TimeWidth(const TcpSeqEntry& entry, size_t dayWidth) {
    return IsDayNumberTime(entry.timeHigh) ? dayWidth : 11;
}

constexpr const char* kFlagNames[] = {"URG", "ACK", "PSH", "RST", "SYN", "FIN"};
constexpr char kFlagLetters[] = "UAPRSF";

LadderCell Value(int column, const LadderText& text, uint32_t colour = TCPSEQ_WINDOW_TEXT) {
    return {column, text, colour, TCPSEQ_WINDOW, 1};
}

void AddHeadRow(int row, std::vector<LadderCell>& cells, const std::string& ip1Caption,
                const std::string& ip2Caption) {
    if (row == 1) {
        cells.push_back(
            {Ip1CaptionColumn(ip1Caption), ip1Caption, TCPSEQ_NAVY, TCPSEQ_BACKGROUND_NONE, -1});
        cells.push_back(
            {Ip2CaptionColumn(ip2Caption), ip2Caption, TCPSEQ_NAVY, TCPSEQ_BACKGROUND_NONE, -1});
        return;
    }
    if (row != 2)
        return;
    const std::pair<int, const char*> titles[] = {
        {COL_TITLE_NO, "No"},
        {COL_TITLE_TIME, "Time"},
        {COL_STATUS, "Status"},
        {COL_SIZE, "Size"},
        {COL_IP1_SEQ, "Sequence"},
        {COL_TITLE_IP1_ACK, "Ack"},
        {COL_TITLE_IP1_WINDOW, "Window"},
        {COL_TITLE_IP1_PORT, "Port"},
        {COL_IP2_PORT, "Port"},
        {COL_IP2_SEQ, "Sequence"},
        {COL_TITLE_IP2_ACK, "Ack"},
        {COL_IP2_WINDOW, "Window"},
    };
    for (const auto& [column, text] : titles)
        cells.push_back({column, text, TCPSEQ_NAVY, TCPSEQ_BACKGROUND_NONE, 0});
}

void AddEntryRow(std::span<const TcpSeqEntry> entries, size_t i, std::vector<LadderCell>& cells) {
    const TcpSeqEntry& e = entries[i];
    for (int k = 0; k < 6; ++k) {
        const bool set = e.flags & (0x20 >> k);
        cells.push_back({COL_FLAGS + 4 * k, kFlagNames[k], set ? TCPSEQ_WHITE : kBlack,
                         set ? TCPSEQ_BLUE : TCPSEQ_BACKGROUND_NONE, 0});
    }
    cells.push_back(Value(COL_NUMBER, Right(UnsignedText(e.packetNumber).view(), 4)));
    cells.push_back(Value(COL_TIME, Right(TimeText(entries, i).view(), TimeWidth(e, 7))));
    const TcpSeqStatusLook look = StatusLook(e.status);
    cells.push_back(Value(COL_STATUS, look.text, look.colour));
    cells.push_back(Value(COL_SIZE, Right(UnsignedText(e.segmentLength).view(), 4),
                          e.status == TCPSEQ_SIZE ? TCPSEQ_RED : TCPSEQ_WINDOW_TEXT));
    const uint32_t seqColour = e.status == TCPSEQ_SEQUENCE ? TCPSEQ_RED : TCPSEQ_WINDOW_TEXT;
    const uint32_t ackColour = e.status == TCPSEQ_ACK ? TCPSEQ_RED : TCPSEQ_WINDOW_TEXT;
    const bool fromIp1 = e.direction == 1;
    cells.push_back(
        Value(COL_IP1_PORT, Right(UnsignedText(fromIp1 ? e.srcPort : e.dstPort).view(), 5)));
    cells.push_back(Value(COL_IP2_PORT, UnsignedText(fromIp1 ? e.dstPort : e.srcPort).view()));
    cells.push_back(Value(fromIp1 ? COL_IP1_SEQ : COL_IP2_SEQ, Hex8Text(e.seq).view(), seqColour));
    cells.push_back(Value(fromIp1 ? COL_IP1_ACK : COL_IP2_ACK, Hex8Text(e.ack).view(), ackColour));
    cells.push_back(fromIp1 ? Value(COL_IP1_WINDOW, Right(UnsignedText(e.window).view(), 5))
                            : Value(COL_IP2_WINDOW, UnsignedText(e.window).view()));
}

std::string TitleLine(const std::string& ip1Caption, const std::string& ip2Caption) {
    std::string line;
    if (ip1Caption.size() <= 21)
        line.assign(32, ' ');
    else if (ip1Caption.size() < 56)
        line.assign(56 - ip1Caption.size(), ' ');
    line += ip1Caption;
    if (ip2Caption.size() <= 21) {
        line.append(25, ' ');
    } else {
        const auto blanks =
            98 - static_cast<int64_t>(ip2Caption.size()) - static_cast<int64_t>(line.size());
        if (blanks > 0)
            line.append(static_cast<size_t>(blanks), ' ');
    }
    return line + ip2Caption + "\r\n";
}

std::string ColumnTitleLine(std::span<const TcpSeqEntry> entries) {
    const bool seconds = entries.empty() || !IsDayNumberTime(entries[0].timeHigh);
    return RightIn("No", 4) + RightIn("Time", 8) + (seconds ? "    " : " ") + LeftIn("Status", 8) +
           RightIn("Size", 5) + RightIn("Sequence", 9) + RightIn("Ack", 6) + RightIn("Window", 9) +
           RightIn("Port", 6) + std::string(10, ' ') + RightIn("Port", 6) +
           RightIn("Sequence", 10) + RightIn("Ack", 6) + RightIn("Window", 10) + "\r\n";
}

std::string EntryLine(std::span<const TcpSeqEntry> entries, size_t i) {
    const TcpSeqEntry& e = entries[i];
    std::string line = RightIn(Unsigned(e.packetNumber), 4) +
                       RightIn(std::string(TimeText(entries, i).view()), TimeWidth(e, 8)) + " " +
                       LeftIn(StatusLook(e.status).text, 8) + RightIn(Unsigned(e.segmentLength), 5);
    const std::string flags = FlagsBlock(e.flags, e.direction);
    if (e.direction == 1) {
        line += RightIn(Hex8(e.seq), 9) + RightIn(Hex8(e.ack), 9) + RightIn(Unsigned(e.window), 6) +
                RightIn(Unsigned(e.srcPort), 6) + flags + Unsigned(e.dstPort);
    } else {
        line += std::string(24, ' ') + RightIn(Unsigned(e.dstPort), 6) + flags +
                LeftIn(Unsigned(e.srcPort), 5) + RightIn(Hex8(e.seq), 9) + RightIn(Hex8(e.ack), 9) +
                RightIn(Unsigned(e.window), 6);
    }
    return line + "\r\n";
}

}  // namespace

bool IsDayNumberTime(uint32_t timeHigh) {
    return timeHigh <= PACKET_TIME_DAY_LIMIT;
}

std::string TcpSeqTimeText(std::span<const TcpSeqEntry> entries, size_t i) {
    return std::string(TimeText(entries, i).view());
}

void LadderText::append(std::string_view text) {
    const size_t count = std::min(text.size(), kCapacity - size_);
    std::copy_n(text.data(), count, data_ + size_);
    size_ += count;
}

void LadderText::appendBlanks(size_t count) {
    count = std::min(count, kCapacity - size_);
    std::fill_n(data_ + size_, count, ' ');
    size_ += count;
}

void LadderText::appendRight(std::string_view text, size_t width) {
    if (text.size() < width)
        appendBlanks(width - text.size());
    append(text);
}

TcpSeqStatusLook StatusLook(uint32_t status) {
    switch (status) {
        case TCPSEQ_RETRY:
            return {"Retry", TCPSEQ_PURPLE};
        case TCPSEQ_SEQUENCE:
            return {"Sequence", TCPSEQ_RED};
        case TCPSEQ_ACK:
            return {"Ack", TCPSEQ_RED};
        case TCPSEQ_SIZE:
            return {"Size", TCPSEQ_RED};
        case TCPSEQ_STAGE:
            return {"Stage", TCPSEQ_RED};
        case TCPSEQ_CHECKSUM:
            return {"Checksum", TCPSEQ_RED};
        default:
            return {"Normal", kBlack};
    }
}

std::string IpCaption(int which, const uint8_t* address, int version) {
    return std::string(which == 1 ? "IP1 =" : "IP2 =") + " " + AddressText(address, version);
}

int Ip1CaptionColumn(const std::string& caption) {
    const int length = static_cast<int>(caption.size());
    return length <= 25 ? COL_IP1_SEQ + (25 - length) / 2 : COL_IP1_PORT - length;
}

int Ip2CaptionColumn(const std::string& caption) {
    const int length = static_cast<int>(caption.size());
    return length < 26 ? COL_IP2_PORT + (26 - length) / 2 : TCPSEQ_VIEW_COLUMNS - length;
}

std::string FlagsBlock(uint8_t flags, uint32_t direction) {
    std::string block = direction == 1 ? " --" : " <-";
    for (int k = 0; k < 6; ++k) {
        const char letter = kFlagLetters[k];
        block += (flags & (0x20 >> k)) ? letter : static_cast<char>(letter - 'A' + 'a');
    }
    return block + (direction == 1 ? "-> " : "-- ");
}

void LadderRowCells(int row, std::span<const TcpSeqEntry> entries, const std::string& ip1Caption,
                    const std::string& ip2Caption, std::vector<LadderCell>& cells) {
    cells.clear();
    LadderText clear;
    clear.appendBlanks(23);
    cells.push_back({COL_FLAGS, clear, TCPSEQ_WINDOW_TEXT, TCPSEQ_WINDOW, 0});
    if (row < TCPSEQ_HEAD_ROWS)
        AddHeadRow(row, cells, ip1Caption, ip2Caption);
    else if (static_cast<size_t>(row - TCPSEQ_HEAD_ROWS) < entries.size())
        AddEntryRow(entries, static_cast<size_t>(row - TCPSEQ_HEAD_ROWS), cells);
}

LadderRowRange RowsToPaint(int clipTop, int clipBottom, int rowHeight, size_t entries) {
    if (rowHeight <= 0)
        return {0, 0};
    const int first = std::max(0, clipTop / rowHeight - 1);
    const int64_t last =
        std::min<int64_t>(static_cast<int64_t>(entries), clipBottom / rowHeight + 1);
    return {first, static_cast<int>(last) + TCPSEQ_HEAD_ROWS};
}

int EntryAtY(int y, int rowHeight, size_t entries) {
    if (rowHeight <= 0 || y < 0)
        return -1;
    const int index = y / rowHeight - TCPSEQ_HEAD_ROWS;
    return index >= 0 && static_cast<size_t>(index) < entries ? index : -1;
}

std::vector<std::string> TcpSeqExportLines(std::span<const TcpSeqEntry> entries,
                                           const std::string& ip1Caption,
                                           const std::string& ip2Caption) {
    std::vector<std::string> lines;
    lines.reserve(entries.size() + 2);
    lines.push_back(TitleLine(ip1Caption, ip2Caption));
    lines.push_back(ColumnTitleLine(entries));
    for (size_t i = 0; i < entries.size(); ++i)
        lines.push_back(EntryLine(entries, i));
    return lines;
}

}  // namespace core
