#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/driver_records.h"

struct PacketCheckInfo;

namespace core {

struct PacketEntry;

// The summary list's columns, in their order.
enum SummaryColumn : int {
    COLUMN_MARK,
    COLUMN_NO,
    COLUMN_TIME,
    COLUMN_SOURCE_MAC,
    COLUMN_DESTINATION_MAC,
    COLUMN_SIZE,
    COLUMN_FRAME_TYPE,
    COLUMN_NETWORK_PROTOCOL,
    COLUMN_TRANSPORT_PROTOCOL,
    COLUMN_SOURCE_ADDRESS,
    COLUMN_DESTINATION_ADDRESS,
    COLUMN_SOURCE_SERVICE,
    COLUMN_DESTINATION_SERVICE,
    SUMMARY_COLUMN_COUNT,
};

enum class ColumnAlign { Left, Right, Centre };

struct SummaryColumnSpec {
    const char* title;
    int widthInChars;  // average character widths of the list font
    ColumnAlign align;
    int settingPosition;  // position in the summary settings that shows it; -1 always shown
};

extern const SummaryColumnSpec SUMMARY_COLUMNS[SUMMARY_COLUMN_COUNT];

// The columns the summary settings show, in order ('0' hides; position 0 '0' hides the time).
std::vector<SummaryColumn> ShownColumns(std::string_view summarySettings);

// The row's text colour (COLORREF 0x00BBGGRR) by protocol; a bad checksum is red.
uint32_t RowColour(const PacketCheckInfo& info);

// The stamps the time column is measured against. Each list keeps its own; row 0 resets it.
struct RowTimeState {
    PacketTime previous{};
    PacketTime first{};
};

// The texts of one row's column, from the packet, the time mode ('0'..'3') and the list's time
// state, which the time column advances. Row numbers count from 1 within the window.
std::string SummaryColumnText(SummaryColumn column, const PacketEntry& packet, uint32_t row,
                              char timeMode, RowTimeState& time);

// The texts of a page's rows, in one block of characters with an offset per cell, so that a page
// of rows costs a few allocations, not one per cell. The mark and the row number are not stored:
// they come from the packet and the row.
class SummaryTextStore {
  public:
    // Forgets every row; the shown columns come from the summary settings.
    void Reset(std::string_view summarySettings, uint32_t expectedRows = 0);
    // Fills row `row` (rows are filled in order, from 0) from the packet.
    void FillRow(const PacketEntry& packet, uint32_t row);

    uint32_t RowCount() const { return static_cast<uint32_t>(colours_.size()); }
    const std::vector<SummaryColumn>& Columns() const { return columns_; }
    // The text of a shown column; mark and number are made on the spot.
    std::string Text(uint32_t row, SummaryColumn column, const PacketEntry& packet) const;
    uint32_t Colour(uint32_t row) const { return colours_[row]; }
    size_t BytesUsed() const;

  private:
    std::vector<SummaryColumn> columns_;
    std::vector<int> storedIndex_;  // by column: its place among the stored cells, or -1
    int storedColumns_ = 0;
    char timeMode_ = '0';
    RowTimeState time_;
    std::string characters_;
    std::vector<uint32_t> cellEnds_;  // per stored cell, where its text ends in characters_
    std::vector<uint32_t> colours_;
};

}  // namespace core
