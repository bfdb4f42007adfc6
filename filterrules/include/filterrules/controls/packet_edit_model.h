#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "netutil/attribute_mask.h"
#include "packetfiles/packet_file.h"
#include "tw/export.h"
#include "win/types.h"

// The rules of CPacketEdit: 1514 bytes as 3028 hex cells ('.' undefined), 16 bytes a row in 95
// rows, a page of visible rows with a top row and a caret, keys, checks, and the pattern and
// packet files. The widget paints it and feeds it keys and clicks.
namespace tw::controls {

// Messages to the window the editor notifies.
constexpr unsigned WM_PACKETEDIT_SCROLL = 0x500;  // first parameter: the new top row
constexpr unsigned WM_PACKETEDIT_CHANGE = 0x501;  // a key changed the cells

// The editor's two modes.
constexpr int kPatternMode = 0;
constexpr int kPacketMode = 1;

// Where things are drawn, from the font's cell width and line height (device pixels).
struct TW_API PacketEditGeometry {
    int cw = 8;    // average character width + 1
    int lh = 14;   // height + external leading
    int left = 0;  // left margin
    static constexpr int kTop = 2;

    struct Rect {
        int x, y, width, height;
    };
    // Screen cell k (0..31) of visible row i; the text of the cell is drawn at its top left.
    Rect Cell(int row, int k) const;
    int HeaderX(int column) const { return left + (5 + 3 * column) * cw + cw / 2; }
    int HeaderY() const { return kTop + lh / 2; }
    int RowY(int row) const { return kTop + (row + 2) * lh; }
    int RuleY() const { return kTop + 3 * lh / 2; }
    int RuleRight() const { return left + 52 * cw; }
    int DividerX() const { return left + 4 * cw; }
};

class TW_API PacketEditModel {
  public:
    static constexpr int kCells = 3028;
    static constexpr int kLastCell = kCells - 1;
    static constexpr int kRows = 95;  // rows 0..94; row 94 holds bytes 1504..1513
    static constexpr int kCellsPerRow = 32;

    PacketEditModel();

    // What the model needs of its window: posting to the window it notifies and repainting.
    std::function<void(unsigned message, uintptr_t wParam, intptr_t lParam)> post;
    std::function<void()> repaint;
    win::HWND owner = nullptr;  // owner of the questions it asks

    // Stores the mode and takes the measures: left margin and visible rows from the client size.
    void Init(int mode, int clientWidth, int clientHeight, int cw, int lh);

    void Clear();
    void ClearAll();
    void SetData(const uint8_t data[kFrameBytes], const AttributeMask* mask);
    void GetData(uint8_t data[kFrameBytes], AttributeMask* mask);
    void CellsToData();
    void DataToCells();
    int HasContent() const;
    int CheckPairs();
    int CheckNoGap();

    void ScrollDown();
    void ScrollUp();
    void PageDown();
    void PageUp();
    void ScrollTo(int row);
    int GetScrollMax() const;

    int OpenFile();
    int LoadFile(const std::string& path);
    int Save();
    int SaveAs();
    int SaveFile(const std::string& path);
    int ConfirmSave();

    // One key-down by virtual key; true when the key is one of the editor's.
    bool KeyDown(int virtualKey);
    // A left click at client coordinates: the caret goes to the cell under it, if any.
    bool Click(int x, int y);
    // One wheel step: three rows down when turned toward the user, else up.
    void Wheel(bool towardUser);

    int mode() const { return mode_; }
    const std::array<char, kCells>& cells() const { return cells_; }
    char cell(int index) const { return cells_[static_cast<size_t>(index)]; }
    int topRow() const { return topRow_; }
    int visibleRows() const { return visibleRows_; }
    int caret() const { return caret_; }  // counted from the top row's first cell
    int caretCell() const { return topRow_ * kCellsPerRow + caret_; }
    bool modified() const { return modified_; }
    const std::string& rememberedName(int mode) const;
    const PacketEditGeometry& geometry() const { return geometry_; }
    const uint8_t* data() const { return data_.data(); }
    const AttributeMask& mask() const { return mask_; }

    // The cell shown at screen cell k of visible row i, or -1 past the last cell.
    int CellAt(int row, int k) const;

  private:
    int shownCells() const;
    void SetTopRow(int row);
    void ClampCaret();
    void JumpTo(int byte, int cell);
    void Edited();
    void TypeCell(char cell);
    void DeleteCell(int index);
    void InsertCell(int index);
    void Backspace();
    void MoveLeft();
    void MoveRight();
    void MoveUp();
    void MoveDown();
    uint32_t tag() const { return mode_ == kPacketMode ? kPacketFileTag : kPatternFileTag; }
    void Repaint() const;

    std::array<char, kCells> cells_;
    int visibleRows_ = 18;
    int mode_ = kPatternMode;
    PacketEditGeometry geometry_;
    int caret_ = 0;
    int topRow_ = 0;
    std::array<uint8_t, kFrameBytes> data_{};
    AttributeMask mask_{};
    std::string packetName_;
    std::string patternName_;
    bool modified_ = false;
};

}  // namespace tw::controls
