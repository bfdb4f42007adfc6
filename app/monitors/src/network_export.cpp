#include "monitors/network_export.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "core/engine/capture_engine.h"
#include "monitors/network_pages.h"
#include "monitors/network_snapshot.h"
#include "monitors/network_status.h"
#include "monitors/text_cells.h"
#include "netutil/text.h"
#include "win/time.h"

namespace monitors {
namespace {

using core::NetworkCounters;
using core::TextLayout;

constexpr int kFixedColumn = 18;

class ExportLines {
  public:
    explicit ExportLines(TextLayout layout) : layout_(layout) {}

    void Title(std::string_view text) { Line({text}); }
    void Blank() { Line({}); }
    // Every column but the last is cut or padded to 18, or followed by its separator.
    void Line(std::initializer_list<std::string_view> columns) {
        size_t left = columns.size();
        for (std::string_view column : columns) {
            if (--left == 0)
                text_ += column;
            else if (layout_ == TextLayout::Fixed)
                text_ += Fixed(column);
            else
                (text_ += column) += layout_ == TextLayout::Comma ? ',' : '\t';
        }
        text_ += "\r\n";
    }

    std::string Count(uint64_t value) const {
        return layout_ == TextLayout::Comma ? std::to_string(value) : WithCommas(value);
    }
    std::string Status(uint64_t value) const { return core::IsKept(value) ? Count(value) : "0"; }
    std::string ShareOf(uint64_t value, uint64_t base) const {
        if (base == 0)
            return "0";
        char text[48];
        std::snprintf(text, sizeof text, layout_ == TextLayout::Comma ? "%.2f" : "%.2f%%",
                      Share(value, base));
        return text;
    }
    void Counted(std::string_view title, uint64_t value, uint64_t base) {
        Line({title, Count(value), ShareOf(value, base)});
    }
    void Heading(std::string_view first) { Line({first, "Total", "Percentage"}); }

    std::string Take() { return std::move(text_); }

  private:
    static std::string Fixed(std::string_view column) {
        char cell[kFixedColumn + 1];
        std::snprintf(cell, sizeof cell, "%.*s", static_cast<int>(column.size()), column.data());
        FrmFixStrLeft(cell, kFixedColumn);
        return cell;
    }

    TextLayout layout_;
    std::string text_;
};

void StatusTables(ExportLines& out, const NetworkCounters& c, const TimeFields& now,
                  uint64_t runSeconds) {
    out.Title("Title");
    out.Line({"Title", "Value"});
    out.Line({"Current Time", ExportTimeText(now)});
    out.Line({"Duration", DurationText(runSeconds)});
    out.Line({"Total Packets", out.Status(c.receivedFrames)});
    out.Line({"Total Bytes", out.Status(c.receivedBytes)});
    out.Blank();
    out.Title("Error Status");
    out.Line({"Error Status", "Total"});
    const std::pair<const char*, uint64_t> errors[] = {{"CRC", c.crcErrors},
                                                       {"Alignment", c.alignmentErrors},
                                                       {"Overrun", c.overrunErrors},
                                                       {"Long Packet", c.longFrames},
                                                       {"Short Packet", c.shortFrames},
                                                       {"Packet Loss", c.packetLoss}};
    for (const auto& [title, value] : errors)
        out.Line({title, out.Status(value)});
}

// A page's table: its summary rows against the received frames; the detail rows that follow
// against the page's export base.
void DistributionTable(ExportLines& out, const DistributionPage& page, const NetworkCounters& c) {
    out.Blank();
    out.Title(page.caption);
    for (size_t i = 0; i < page.summaryRows.size(); ++i) {
        if (i == 0)
            out.Heading("Title");
        out.Counted(page.summaryRows[i].title, page.summaryRows[i].value(c), c.receivedFrames);
    }
    out.Heading(page.exportDetailTitle);
}

}  // namespace

int ExportSummedRows(const InUseAppPorts& ports) {
    return ports.m_nAppPorts > 0 ? ports.m_nAppPorts - 1 : 0;
}

std::string NetworkExportText(const NetworkCounters& c, const InUseAppPorts& ports,
                              std::span<const uint64_t> portCounts, const TimeFields& now,
                              uint64_t runSeconds, TextLayout layout) {
    ExportLines out(layout);
    StatusTables(out, c, now, runSeconds);
    for (const DistributionPage& page : DistributionPages()) {
        DistributionTable(out, page, c);
        const uint64_t base = page.exportBase(c);
        for (const CountedRow& row : page.detailRows)
            out.Counted(row.title, row.value(c), base);
    }
    const uint64_t all = c.tcpFrames + c.udpFrames;
    uint64_t counted = 0;
    const size_t summed = static_cast<size_t>(ExportSummedRows(ports));
    for (size_t row = 0; row < summed; ++row) {
        const uint64_t value = row < portCounts.size() ? portCounts[row] : 0;
        counted += value;
        out.Counted(AppPortName(ports.m_AppPorts[row]), value, all);
    }
    out.Counted("Other", all > counted ? all - counted : 0, all);
    return out.Take();
}

int ExportNetworkInformation(const core::CaptureEngine& engine, const InUseAppPorts& ports,
                             const std::string& path) {
    TimeFields now{};
    TimeCnv(static_cast<time_t>(win::CurrentTime()), &now);
    const uint64_t runSeconds = RunSeconds(engine.SteadyStart());
    const NetworkSnapshot snapshot = TakeNetworkSnapshot(engine, ports, ExportSummedRows(ports));
    return core::SaveTextFile(
        path, NetworkExportText(snapshot.counters, ports, snapshot.summedCounts(), now, runSeconds,
                                core::LayoutOfPath(path)));
}

}  // namespace monitors
