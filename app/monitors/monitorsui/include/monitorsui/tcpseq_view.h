#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <functional>
#include <string>
#include <vector>

#include "core/tcpseq/ladder_text.h"
#include "core/tcpseq/pending_selection.h"
#include "core/tcpseq/tcpseq_launch.h"

namespace monitorsui {

// The TCP Sequencer ladder: the head rows, then one row per tracked segment with IP1's values
// on the left, IP2's on the right and an arrow from sender to receiver. Only the rows of the
// exposed area, and the row above them, are painted.
class CTcpSeqView : public QAbstractScrollArea {
  public:
    // The decoder frames open now, by handle.
    using OpenDecoderFramesHook = std::function<std::vector<uint64_t>()>;
    // Stores the request for the decoder views and raises its frame in its restored placement.
    using SelectPacketHook = std::function<void(const core::PendingPacketSelection&)>;

    explicit CTcpSeqView(QWidget* parent = nullptr);
    ~CTcpSeqView() override;

    // The launch's result and the decoder frame it ran from; null: not loaded, nothing painted.
    // The ladder stays the caller's and must outlive the view or be replaced first.
    void SetLadder(const core::TcpSeqHandOver* ladder, uint64_t launchFrame);
    void SetOpenDecoderFramesHook(OpenDecoderFramesHook hook) { openFrames_ = std::move(hook); }
    void SetSelectPacketHook(SelectPacketHook hook) { selectPacket_ = std::move(hook); }

    // The selected entry, -1 for none.
    int selectedEntry() const { return selected_; }
    int rowHeight() const { return rowHeight_; }
    int charWidth() const { return charWidth_; }
    // Rows painted by the last repaint, for tests of the exposed area.
    core::LadderRowRange lastPaintedRows() const { return lastPainted_; }

    // A click at a viewport point: an entry row becomes the selected one; head rows do nothing.
    void SelectRowAt(QPoint viewportPoint);
    // A double-click: selects, then asks the launching decoder frame to select the packet.
    void GoToPacketAt(QPoint viewportPoint);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void UpdateScrollRanges();
    void DrawRow(QPainter& painter, int row);
    void DrawArrow(QPainter& painter, const core::TcpSeqEntry& entry, int y0);
    void UpdateRow(int row);

    QFont font_;
    int charWidth_ = 0;
    int lineHeight_ = 0;
    int ascent_ = 0;
    int rowHeight_ = 0;
    const core::TcpSeqHandOver* ladder_ = nullptr;
    uint64_t launchFrame_ = 0;
    std::string ip1Caption_;
    std::string ip2Caption_;
    int selected_ = -1;
    std::vector<core::LadderCell> cells_;
    core::LadderRowRange lastPainted_{0, 0};
    OpenDecoderFramesHook openFrames_;
    SelectPacketHook selectPacket_;
};

// Command 32787 of a TCP Sequencer window: the save dialog (the name `title` cut at its first
// '.'), then the ladder as text. 1 when a file was written.
int ExportTcpSeqLadder(const core::TcpSeqHandOver& ladder, const std::string& title);

}  // namespace monitorsui
