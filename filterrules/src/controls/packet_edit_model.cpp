#include "filterrules/controls/packet_edit_model.h"

#include <algorithm>

#include "filterrules/controls/key_digits.h"
#include "msgbox/msgbox.h"
#include "win/virtual_keys.h"

namespace tw::controls {
namespace {

constexpr int kInvalidData = 1102;

}  // namespace

PacketEditGeometry::Rect PacketEditGeometry::Cell(int row, int k) const {
    const int x = left + 3 * (k / 2) * cw + (k % 2 == 0 ? 5 * cw - cw / 2 : 6 * cw);
    return {x, RowY(row), cw * 3 / 2, lh};
}

PacketEditModel::PacketEditModel() {
    Clear();
}

void PacketEditModel::Init(int mode, int clientWidth, int clientHeight, int cw, int lh) {
    mode_ = mode == kPacketMode ? kPacketMode : kPatternMode;
    geometry_.cw = std::max(cw, 1);
    geometry_.lh = std::max(lh, 1);
    geometry_.left = std::max(0, (clientWidth - 52 * geometry_.cw) / 2);
    // A control too small for one row still keeps one, so that the caret has a page.
    visibleRows_ =
        std::clamp((clientHeight - PacketEditGeometry::kTop) / geometry_.lh - 2, 1, kRows);
    SetTopRow(std::min(topRow_, GetScrollMax()));
    ClampCaret();
}

void PacketEditModel::Repaint() const {
    if (repaint)
        repaint();
}

const std::string& PacketEditModel::rememberedName(int mode) const {
    return mode == kPacketMode ? packetName_ : patternName_;
}

int PacketEditModel::CellAt(int row, int k) const {
    if (row < 0 || row >= visibleRows_ || k < 0 || k >= kCellsPerRow)
        return -1;
    const int cell = (topRow_ + row) * kCellsPerRow + k;
    return cell <= kLastCell ? cell : -1;
}

int PacketEditModel::shownCells() const {
    return std::min(kCellsPerRow * visibleRows_, kCells - topRow_ * kCellsPerRow);
}

void PacketEditModel::Clear() {
    cells_.fill('.');
    packetName_ = "Packet";
    patternName_ = "Pattern";
    SetTopRow(0);
    caret_ = 0;
    modified_ = false;
}

void PacketEditModel::ClearAll() {
    Clear();
    Repaint();
}

void PacketEditModel::SetData(const uint8_t data[kFrameBytes], const AttributeMask* mask) {
    std::copy(data, data + kFrameBytes, data_.begin());
    if (mask) {
        mask_ = *mask;
    } else {
        ClearAttribute(&mask_);
    }
    DataToCells();
    if (mode_ == kPacketMode) {
        modified_ = true;
        Repaint();
    }
}

void PacketEditModel::GetData(uint8_t data[kFrameBytes], AttributeMask* mask) {
    CellsToData();
    std::copy(data_.begin(), data_.end(), data);
    if (mask)
        *mask = mask_;
}

void PacketEditModel::CellsToData() {
    data_.fill(0);
    ClearAttribute(&mask_);
    for (unsigned n = 0; n < kFrameBytes; ++n) {
        const char high = cells_[2 * n];
        if (high == '.')
            continue;
        data_[n] = CellPairValue(high, cells_[2 * n + 1]);
        SetAttribute(&mask_, n);
    }
}

// Only the bytes of a frame count; mask bits past byte 1513 are never shown.
void PacketEditModel::DataToCells() {
    for (unsigned n = 0; n < kFrameBytes; ++n) {
        if (!CheckAttribute(&mask_, n))
            continue;
        cells_[2 * n] = HexDigitOf(data_[n] >> 4);
        cells_[2 * n + 1] = HexDigitOf(data_[n]);
    }
}

int PacketEditModel::HasContent() const {
    return std::any_of(cells_.begin(), cells_.end(), [](char c) { return c != '.'; }) ? 1 : 0;
}

int PacketEditModel::CheckPairs() {
    for (int n = 0; n < static_cast<int>(kFrameBytes); ++n) {
        const bool high = cells_[static_cast<size_t>(2 * n)] != '.';
        const bool low = cells_[static_cast<size_t>(2 * n + 1)] != '.';
        if (high == low)
            continue;
        WarningMessage(kInvalidData);
        JumpTo(n, high ? 2 * n : 2 * n + 1);
        return 0;
    }
    return 1;
}

int PacketEditModel::CheckNoGap() {
    bool undefinedSeen = false;
    for (int n = 0; n < static_cast<int>(kFrameBytes); ++n) {
        if (undefinedSeen && cells_[static_cast<size_t>(2 * n + 1)] != '.') {
            WarningMessage(kInvalidData);
            JumpTo(n, 2 * n);
            return 0;
        }
        if (cells_[static_cast<size_t>(2 * n)] == '.')
            undefinedSeen = true;
    }
    return 1;
}

// The byte's row at the top, or the last page when the byte lies on it.
void PacketEditModel::JumpTo(int byte, int cell) {
    SetTopRow(std::min(byte / 16, GetScrollMax()));
    caret_ = cell - topRow_ * kCellsPerRow;
    Repaint();
}

int PacketEditModel::GetScrollMax() const {
    return std::max(0, kRows - visibleRows_);
}

void PacketEditModel::SetTopRow(int row) {
    if (row == topRow_)
        return;
    topRow_ = row;
    ClampCaret();
    Repaint();
    if (post)
        post(WM_PACKETEDIT_SCROLL, static_cast<uintptr_t>(topRow_), 0);
}

void PacketEditModel::ClampCaret() {
    if (caretCell() > kLastCell)
        caret_ = kLastCell - topRow_ * kCellsPerRow;
}

void PacketEditModel::ScrollDown() {
    if (topRow_ + visibleRows_ > kRows - 1)
        return;  // row 94 already shown
    SetTopRow(topRow_ + 1);
}

void PacketEditModel::ScrollUp() {
    if (topRow_ > 0)
        SetTopRow(topRow_ - 1);
}

void PacketEditModel::PageDown() {
    SetTopRow(std::min(topRow_ + visibleRows_, GetScrollMax()));
}

void PacketEditModel::PageUp() {
    SetTopRow(std::max(topRow_ - visibleRows_, 0));
}

// A scroll bar or caller outside the range lands on its nearest end.
void PacketEditModel::ScrollTo(int row) {
    SetTopRow(std::clamp(row, 0, GetScrollMax()));
}

void PacketEditModel::Wheel(bool towardUser) {
    for (int step = 0; step < 3; ++step) {
        if (towardUser) {
            ScrollDown();
        } else {
            ScrollUp();
        }
    }
}

bool PacketEditModel::Click(int x, int y) {
    const int offset = y - geometry_.RowY(0);
    if (offset < 0)
        return false;
    const int row = offset / geometry_.lh;
    for (int k = 0; k < kCellsPerRow; ++k) {
        const PacketEditGeometry::Rect rect = geometry_.Cell(row, k);
        if (x < rect.x || x >= rect.x + rect.width)
            continue;
        const int cell = CellAt(row, k);
        if (cell < 0)
            return false;
        caret_ = cell - topRow_ * kCellsPerRow;
        return true;
    }
    return false;
}

void PacketEditModel::Edited() {
    modified_ = true;
    if (post)
        post(WM_PACKETEDIT_CHANGE, 0, 0);
}

void PacketEditModel::DeleteCell(int index) {
    std::copy(cells_.begin() + index + 1, cells_.end(), cells_.begin() + index);
    cells_[kLastCell] = '.';
}

void PacketEditModel::InsertCell(int index) {
    std::copy_backward(cells_.begin() + index, cells_.end() - 1, cells_.end());
    cells_[static_cast<size_t>(index)] = '.';
}

void PacketEditModel::TypeCell(char cell) {
    cells_[static_cast<size_t>(caretCell())] = cell;
    Edited();
    MoveRight();
}

void PacketEditModel::Backspace() {
    const int at = caretCell();
    if (caret_ > 0) {
        --caret_;
        DeleteCell(at - 1);
    } else if (topRow_ > 0) {
        DeleteCell(at - 1);
        SetTopRow(topRow_ - 1);
        caret_ = at - topRow_ * kCellsPerRow;
    } else {
        return;
    }
    Edited();
}

void PacketEditModel::MoveLeft() {
    if (caret_ > 0) {
        --caret_;
    } else if (topRow_ > 0) {
        SetTopRow(topRow_ - 1);
        caret_ = kCellsPerRow - 1;
    }
}

void PacketEditModel::MoveRight() {
    const int at = caretCell();
    if (at == kLastCell)
        return;
    if (caret_ < shownCells() - 1) {
        ++caret_;
        return;
    }
    const int top = topRow_;
    ScrollDown();
    if (topRow_ != top)
        caret_ = at + 1 - topRow_ * kCellsPerRow;
}

void PacketEditModel::MoveUp() {
    if (caret_ >= kCellsPerRow) {
        caret_ -= kCellsPerRow;
    } else {
        ScrollUp();
    }
}

void PacketEditModel::MoveDown() {
    if (caret_ / kCellsPerRow < visibleRows_ - 1) {
        caret_ += kCellsPerRow;
    } else {
        ScrollDown();
    }
    ClampCaret();
}

bool PacketEditModel::KeyDown(int virtualKey) {
    if (char digit = DigitOfKey(virtualKey)) {
        TypeCell(digit);
        return true;
    }
    switch (virtualKey) {
        case ui::VK_SPACE:
            TypeCell('.');
            return true;
        case ui::VK_BACK:
            Backspace();
            return true;
        case ui::VK_DELETE:
            DeleteCell(caretCell());
            Edited();
            return true;
        case ui::VK_INSERT:
            InsertCell(caretCell());
            Edited();
            return true;
        case ui::VK_LEFT:
            MoveLeft();
            return true;
        case ui::VK_RIGHT:
            MoveRight();
            return true;
        case ui::VK_UP:
            MoveUp();
            return true;
        case ui::VK_DOWN:
            MoveDown();
            return true;
        case ui::VK_PRIOR:
            PageUp();
            return true;
        case ui::VK_NEXT:
            PageDown();
            return true;
        case ui::VK_HOME:
            SetTopRow(0);
            caret_ = 0;
            return true;
        case ui::VK_END:
            SetTopRow(GetScrollMax());
            caret_ = kLastCell - topRow_ * kCellsPerRow;
            return true;
        default:
            return false;
    }
}

}  // namespace tw::controls
