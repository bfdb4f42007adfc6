#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/direct_decoding.h"
#include "core/decoder/dump_geometry.h"
#include "core/decoder/packet_search.h"
#include "protodec/decoder.h"
#include "ui/doc_view.h"

class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

class QTimer;

namespace decoderui {

class CQuendleDoc;
class SummaryModel;

// A pane of the decoder window: a view of its document.
class DecoderPane : public ui::CView {
  public:
    using ui::CView::CView;
    CQuendleDoc* Doc() const;

  protected:
    // The pane's one widget, filling it.
    void Hold(QWidget* content);
};

// The summary list: one row per packet of the page.
class CQuendleView : public DecoderPane {
  public:
    explicit CQuendleView(QWidget* parent = nullptr);
    ~CQuendleView() override;
    QTableView* Table() const { return table_; }
    SummaryModel* Model() const { return model_; }

    void OnInitialUpdate() override;
    void OnUpdate(ui::CView* sender, ui::LPARAM hint) override;
    // Every row again from the document's packets, the first selected.
    void FillList();
    void SelectRow(int row);

    // Direct decoding: 32791, 32796, and one step per posted message.
    void OnStartDirectDecoding();
    void OnStopDirectDecoding();
    void OnDirectDecode();
    bool IsDirectDecodingView() const;
    win::HWND Handle() const { return handle_; }
    // Where Search takes its pattern: the search dialog unless another source is given.
    core::SearchPatternSource& SearchSource() const { return *searchSource_; }
    void SetSearchSource(std::unique_ptr<core::SearchPatternSource> source) {
        searchSource_ = std::move(source);
    }

  private:
    void OnRowChanged(int row);
    void RegisterCommands();
    // The rows direct decoding filled, shown in the list and scrolled to when asked.
    void ShowDirectRows();
    // Menu 144 at the cursor: Save Packet File, sent to the main window.
    void ShowContextMenu(const QPoint& at);
    core::DecoderCommandContext CommandContext() const;

    QTableView* table_ = nullptr;
    SummaryModel* model_ = nullptr;
    win::HWND handle_ = nullptr;
    core::DirectDecoding direct_;
    // Direct decoding fills a row a step; the list hears of them a few dozen times a second.
    QTimer* directRows_ = nullptr;
    bool scrollToLastRow_ = false;
    std::unique_ptr<core::SearchPatternSource> searchSource_;
};

// The protocol tree of the current packet.
class CAnalyzeView : public DecoderPane {
  public:
    explicit CAnalyzeView(QWidget* parent = nullptr);
    ~CAnalyzeView() override;
    QTreeWidget* Tree() const { return tree_; }
    void OnUpdate(ui::CView* sender, ui::LPARAM hint) override;
    // The item of display line `line`, or nullptr.
    QTreeWidgetItem* ItemOfLine(size_t line) const;

  private:
    void Rebuild();
    void SelectCoveringLine(uint32_t byte);
    void OnSelection();
    void OnExpansionChanged();
    std::vector<const DspLine*> Lines() const;

    QTreeWidget* tree_ = nullptr;
    DspBuffer buffer_{};
    std::vector<QTreeWidgetItem*> items_;  // by display line; nullptr when not inserted
    bool rebuilding_ = false;
};

class HexArea;

// The hex and character dump of the current packet.
class CHexView : public DecoderPane {
  public:
    explicit CHexView(QWidget* parent = nullptr);
    ~CHexView() override;
    HexArea* Area() const { return area_; }
    void OnUpdate(ui::CView* sender, ui::LPARAM hint) override;

  private:
    HexArea* area_ = nullptr;
};

// The dump's painted surface.
class HexArea : public QAbstractScrollArea {
  public:
    explicit HexArea(CHexView* view);
    ~HexArea() override;
    const core::DumpScroll& Scroll() const { return scroll_; }
    int CharWidth() const { return charWidth_; }
    int CharHeight() const { return charHeight_; }
    // What a paint does first: the lines of a dirty packet, the search hit, the scroll.
    void Prepare();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void SyncScrollBar();

    CHexView* view_;
    DspBuffer buffer_{};
    core::DumpScroll scroll_;
    int charWidth_ = 8;
    int charHeight_ = 16;
    bool syncing_ = false;
};

}  // namespace decoderui
