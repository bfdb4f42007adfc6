#include "core/charts/history_report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/number_text.h"
#include "core/text_file.h"
#include "files/posix_file.h"
#include "netutil/file_name.h"
#include "netutil/numbers.h"
#include "netutil/pump.h"
#include "win/path.h"
#include "win/ui.h"

namespace core::charts {

namespace {

constexpr int kDaySeconds = static_cast<int>(HISTORY_SECONDS);

std::string TimeText(int t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned(t / 3600), unsigned(t / 60 % 60),
                  unsigned(t % 60));
    return text;
}

std::string RightAligned(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

int ReportScroll(int position, int code, int thumb, int rows) {
    // A page is `rows` seconds, one position ten of them.
    const int page = std::max(1, rows / 10);
    switch (code) {
        case 0:
            position -= 1;
            break;
        case 1:
            position += 1;
            break;
        case 2:
            position -= page;
            break;
        case 3:
            position += page;
            break;
        case 4:
        case 5:
            position = thumb;
            break;
        default:
            break;
    }
    return std::clamp(position, 0, REPORT_SCROLL_MAX);
}

int ReportFirstSecond(int position) {
    const int p = std::clamp(position, 0, REPORT_SCROLL_MAX);
    return p / 360 * 3600 + p % 360 / 6 * 60 + p % 360 % 6 * 10;
}

std::vector<ReportRow> ReportRows(const CTrafficHistory& store, int firstSecond, int rows) {
    std::vector<ReportRow> out;
    for (int t = std::max(firstSecond, 0); t < kDaySeconds && int(out.size()) < rows; ++t)
        out.push_back(
            {TimeText(t), CommaText(store.packets[t]), CommaText(ByteToKbyte(store.bytes[t]))});
    return out;
}

ReportLayout ReportLayoutOf(const std::string& path) {
    const std::string name = GetFileNamePtr(path.c_str());
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    switch (SelFileType(ext.data())) {
        case 1:
            return REPORT_FIXED;
        case 2:
            return REPORT_COMMA;
        default:
            return REPORT_TAB;
    }
}

std::string ReportTitleLine(ReportLayout layout) {
    switch (layout) {
        case REPORT_FIXED:
            return "Time       Packets/Sec    Kbytes/Sec";
        case REPORT_COMMA:
            return "Time,Packets/Sec,Kbytes/Sec";
        default:
            return "Time\tPackets/Sec\tKbytes/Sec";
    }
}

std::string ReportLine(ReportLayout layout, int secondOfDay, uint32_t packets, uint32_t bytes) {
    const std::string time = TimeText(secondOfDay);
    const uint32_t kbytes = ByteToKbyte(bytes);
    switch (layout) {
        case REPORT_FIXED:
            return time + "    " + RightAligned(CommaText(packets), 10) + "    " +
                   RightAligned(CommaText(kbytes), 10);
        case REPORT_COMMA:
            return time + "," + std::to_string(packets) + "," + std::to_string(kbytes);
        default:
            return time + "\t" + CommaText(packets) + "\t" + CommaText(kbytes);
    }
}

int ExportHistoryReport(const std::string& path, std::span<const uint32_t> packets,
                        std::span<const uint32_t> bytes) {
    const ReportLayout layout = ReportLayoutOf(path);
    std::string text;
    text.reserve(size_t{kDaySeconds} * 40);
    text += ReportTitleLine(layout) + "\r\n";
    for (int t = 0; t < kDaySeconds; ++t) {
        const uint32_t p = size_t(t) < packets.size() ? packets[t] : 0;
        const uint32_t b = size_t(t) < bytes.size() ? bytes[t] : 0;
        text += ReportLine(layout, t, p, b);
        text += "\r\n";
    }

    return SaveTextFile(path, text);
}

int RunReportExport(const CTrafficHistory& store) {
    win::FileDialogRequest request = TextLayoutsSaveRequest();
    if (!win::ChooseFile(request))
        return 0;
    DspDelay();
    return ExportHistoryReport(request.fileName, {store.packets.get(), HISTORY_SECONDS},
                               {store.bytes.get(), HISTORY_SECONDS});
}

}  // namespace core::charts
