#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/tcpseq/tcpseq_launch.h"

// The texts of the TCP Sequencer ladder, shared by its view and its export.
namespace core {

constexpr uint32_t TCPSEQ_NAVY = 0x800000;
constexpr uint32_t TCPSEQ_PURPLE = 0xC000C0;
constexpr uint32_t TCPSEQ_WHITE = 0xFFFFFF;
constexpr uint32_t TCPSEQ_BLUE = 0xFF0000;
constexpr int TCPSEQ_HEAD_ROWS = 3;
constexpr int TCPSEQ_VIEW_COLUMNS = 118;

// Column positions in average character widths.
enum TcpSeqColumn : int {
    COL_MARKER = 1,
    COL_NUMBER = 2,
    COL_TITLE_NO = 4,
    COL_TIME = 7,
    COL_TITLE_TIME = 11,
    COL_STATUS = 20,
    COL_SIZE = 27,
    COL_IP1_SEQ = 33,
    COL_IP1_ACK = 42,
    COL_TITLE_IP1_ACK = 44,
    COL_TITLE_IP1_WINDOW = 51,
    COL_IP1_WINDOW = 52,
    COL_IP1_PORT = 58,
    COL_TITLE_IP1_PORT = 59,
    COL_ARROW = 64,
    COL_FLAGS = 66,
    COL_IP2_PORT = 92,
    COL_IP2_SEQ = 98,
    COL_IP2_ACK = 107,
    COL_TITLE_IP2_ACK = 109,
    COL_IP2_WINDOW = 116,
};

// The time of entry i against entry i - 1: "0.000"/"000.000000" for the first, then the
// difference in the entry's time form, or dashes when it is too large or negative.
std::string TcpSeqTimeText(std::span<const TcpSeqEntry> entries, size_t i);
// Whether the entry stamps days (milliseconds since midnight) rather than seconds since 1970.
bool IsDayNumberTime(uint32_t timeHigh);

struct TcpSeqStatusLook {
    const char* text;
    uint32_t colour;
};
TcpSeqStatusLook StatusLook(uint32_t status);

// "IP1 = ..." or "IP2 = ..." with the address in its version's text.
std::string IpCaption(int which, const uint8_t* address, int version);
// Where the view writes each caption (text starting column).
int Ip1CaptionColumn(const std::string& caption);
int Ip2CaptionColumn(const std::string& caption);

// A blank, the arrow's tail or head, U A P R S F upper case when set, the other end, a blank.
std::string FlagsBlock(uint8_t flags, uint32_t direction);

// A short text held in place, so that painting a row allocates nothing.
class LadderText {
  public:
    static constexpr size_t kCapacity = 48;
    LadderText() = default;
    LadderText(std::string_view text) { append(text); }
    LadderText(const char* text) { append(text); }
    LadderText(const std::string& text) { append(text); }
    // Cut at the capacity.
    void append(std::string_view text);
    void appendBlanks(size_t count);
    // The text right-aligned in `width` (a wider text stays whole).
    void appendRight(std::string_view text, size_t width);
    std::string_view view() const { return {data_, size_}; }

  private:
    char data_[kCapacity];
    size_t size_ = 0;
};

// One text of a painted row.
struct LadderCell {
    int column;
    LadderText text;
    uint32_t colour;
    uint32_t background;  // TCPSEQ_BACKGROUND_NONE: transparent
    int halfCharShift;    // the text's y: row top plus this many half character widths
};
constexpr uint32_t TCPSEQ_BACKGROUND_NONE = 0xFFFFFFFFu;
constexpr uint32_t TCPSEQ_WINDOW_TEXT = 0xFFFFFFFEu;  // the window-text colour
constexpr uint32_t TCPSEQ_WINDOW = 0xFFFFFFFDu;       // the window colour

// The texts of view row `row`: rows 0 to 2 are the head, row i >= 3 shows entry i - 3. The
// flag names come first, then the values, as the view paints them. `cells` is emptied first.
void LadderRowCells(int row, std::span<const TcpSeqEntry> entries, const std::string& ip1Caption,
                    const std::string& ip2Caption, std::vector<LadderCell>& cells);

// The rows a repaint of pixels [clipTop, clipBottom) paints: from the row above the first
// visible one to two rows past the last.
struct LadderRowRange {
    int first;
    int end;  // exclusive
};
LadderRowRange RowsToPaint(int clipTop, int clipBottom, int rowHeight, size_t entries);
// The entry index of the row at logical y, or -1 for the head rows and below the last entry.
int EntryAtY(int y, int rowHeight, size_t entries);

// The lines of the export, each ending with CR LF.
std::vector<std::string> TcpSeqExportLines(std::span<const TcpSeqEntry> entries,
                                           const std::string& ip1Caption,
                                           const std::string& ip2Caption);
// Writes them to a temporary file beside `path`, renamed over it: 1, or 0 after error 202,
// 203 or 201 (an existing file is kept).
int ExportTcpSeq(const std::string& path, std::span<const TcpSeqEntry> entries,
                 const std::string& ip1Caption, const std::string& ip2Caption);

}  // namespace core
