#pragma once

#include <QElapsedTimer>
#include <vector>

#include "ui/commands.h"
#include "ui/doc_view.h"

class QLabel;
class QMainWindow;
class QSplitter;
class QToolBar;

namespace shell {
class CQuendleApp;
}

namespace decoderui {

class CQuendleView;
class CAnalyzeView;
class CHexView;

// The decoder window's child frame: toolbar, status panes and the three panes in a splitter.
class CChildFrame : public ui::CChildFrame {
  public:
    explicit CChildFrame(shell::CQuendleApp& app);
    ~CChildFrame() override;

    // Puts the list view the framework made into the splitter with the tree and dump panes.
    void BuildClient(CQuendleView* list);
    CQuendleView* ListView() const { return list_; }
    void TakePendingSelection();
    CAnalyzeView* TreeView() const { return tree_; }
    CHexView* HexView() const { return hex_; }
    QToolBar* ToolBar() const { return toolBar_; }
    // The frame's own commands: its toolbar shows and runs them whichever window is active.
    const ui::CommandRouter& Router() const { return router_; }
    QSplitter* Splitter() const { return splitter_; }
    void UpdatePanes();
    // Starts the frame's one-millisecond timer that drives direct decoding; it stops by itself
    // once no direct decoding runs, so that a frame wakes nobody while none does.
    void RunDirectDecodeTimer();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void BuildToolBar();
    void BuildStatusBar();
    std::vector<const ui::CommandMap*> CommandChain() const;

    shell::CQuendleApp& app_;
    ui::CommandRouter router_;
    QMainWindow* window_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* panes_[4] = {};
    CQuendleView* list_ = nullptr;
    CAnalyzeView* tree_ = nullptr;
    CHexView* hex_ = nullptr;
    QElapsedTimer directDecodeTicks_;
    qint64 directDecodeSteps_ = 0;  // steps posted since the timer started
};

}  // namespace decoderui
