#pragma once

#include <QFrame>
#include <cstdint>
#include <memory>
#include <string>

#include "filterrules/controls/packet_edit_model.h"
#include "tw/export.h"

namespace tw::controls {
struct CellFont;
}

// The hex editor of one frame or pattern of up to 1514 bytes. The rules, files and messages
// are PacketEditModel's; this widget paints the grid and hands the model keys, clicks and
// wheel turns. Messages 0x500 (top row) and 0x501 (cells changed) are posted to the window
// given to Init.
class TW_API CPacketEdit : public QFrame {
  public:
    explicit CPacketEdit(QWidget* parent = nullptr);
    ~CPacketEdit() override;

    // Once the control is in place and sized: the window to notify, the mode (1 packet,
    // 0 pattern), and the measures taken from the font and the client area.
    void Init(QObject* notify, int mode);

    void Clear() { model_.Clear(); }
    void ClearAll() { model_.ClearAll(); }
    void SetData(const uint8_t data[tw::controls::kFrameBytes], const AttributeMask* mask) {
        model_.SetData(data, mask);
    }
    void GetData(uint8_t data[tw::controls::kFrameBytes], AttributeMask* mask) {
        model_.GetData(data, mask);
    }
    void CellsToData() { model_.CellsToData(); }
    void DataToCells() { model_.DataToCells(); }
    int HasContent() const { return model_.HasContent(); }
    int CheckPairs() { return model_.CheckPairs(); }
    int CheckNoGap() { return model_.CheckNoGap(); }
    void ScrollDown() { model_.ScrollDown(); }
    void ScrollUp() { model_.ScrollUp(); }
    void PageDown() { model_.PageDown(); }
    void PageUp() { model_.PageUp(); }
    void ScrollTo(int row) { model_.ScrollTo(row); }
    int GetScrollMax() const { return model_.GetScrollMax(); }
    int OpenFile() { return model_.OpenFile(); }
    int LoadFile(const std::string& path) { return model_.LoadFile(path); }
    int Save() { return model_.Save(); }
    int SaveAs() { return model_.SaveAs(); }
    int SaveFile(const std::string& path) { return model_.SaveFile(path); }
    int ConfirmSave() { return model_.ConfirmSave(); }

    tw::controls::PacketEditModel& model() { return model_; }
    const tw::controls::PacketEditModel& model() const { return model_; }

    // Wide enough for the grid, high enough for `rows` visible rows.
    QSize SizeForRows(int rows) const;
    QSize sizeHint() const override { return SizeForRows(18); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    tw::controls::PacketEditModel model_;
    std::unique_ptr<tw::controls::CellFont> font_;
    int wheelRemainder_ = 0;
};
