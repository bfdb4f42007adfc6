#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/decoder/marks.h"
#include "decoder_menus.h"
#include "decoder_tools.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_dialogs.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "decoderui/view_hints.h"
#include "search_dialog_source.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "summary_model.h"
#include "ui/fit_text.h"
#include "ui/fonts.h"
#include "ui/window_handle.h"

namespace decoderui {
namespace {

constexpr double kListPoints = 10;
// How often the list shows the rows direct decoding filled: faster than the eye follows.
constexpr int kDirectRowsPeriodMs = 25;
// The framework's range of recent-file commands.
constexpr win::UINT kRecentFileIds = 16;

// Looks at the selection's ranges only: a selection of every row is one range, not a list of
// all its rows.
bool AtMostOneRowSelected(const QItemSelectionModel& selection) {
    const QItemSelection ranges = selection.selection();
    for (const QItemSelectionRange& range : ranges) {
        if (range.top() != range.bottom() || range.top() != ranges.front().top())
            return false;
    }
    return true;
}

}  // namespace

CQuendleView::CQuendleView(QWidget* parent)
    : DecoderPane(parent), searchSource_(std::make_unique<SearchDialogSource>()) {
    table_ = new QTableView(this);
    table_->setObjectName("SummaryList");
    Hold(table_);
    model_ = new SummaryModel(this);
    table_->setModel(model_);
    ui::UseListHeader(*table_);
    table_->setItemDelegate(new SummaryDelegate(model_, table_));
    table_->setFont(ui::MakeFont("Courier New", kListPoints));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(table_->font()).lineSpacing() + 2);
    // The TCP Sequencer sizes its window by the list's font.
    if (shell::CQuendleApp* app = shell::GetApp()) {
        const QFontMetrics metrics(table_->font());
        app->m_nListCharWidth = metrics.averageCharWidth();
        app->m_nListCharHeight = metrics.height();
    }
    table_->horizontalHeader()->setHighlightSections(false);
    // The selection stays shown while another pane has the focus.
    QPalette palette = table_->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    table_->setPalette(palette);
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    OnRowChanged(current.row());
            });
    // A click after a selection of many rows moves the current row before the selection
    // shrinks to it: the row is reported again once it stands alone.
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndex current = table_->currentIndex();
        if (current.isValid())
            OnRowChanged(current.row());
    });
    directRows_ = new QTimer(this);
    directRows_->setSingleShot(true);
    directRows_->setInterval(kDirectRowsPeriodMs);
    connect(directRows_, &QTimer::timeout, this, [this] { ShowDirectRows(); });
    handle_ = ui::HandleOf(this);
    ui::OnMessage(this, WM_DIRECT_DECODE, [this](ui::WPARAM, ui::LPARAM) { OnDirectDecode(); });
    ui::OnMessage(this, WM_DIRECT_DECODE_STOP,
                  [this](ui::WPARAM, ui::LPARAM) { OnStopDirectDecoding(); });
    RegisterCommands();
    RegisterToolCommands(*this);
    auto toggle = [this] {
        CQuendleDoc* doc = Doc();
        if (!doc)
            return;
        core::ToggleMarks(doc->Data(), SelectedRows(*table_));
        model_->MarksChanged();
    };
    connect(table_, &QAbstractItemView::doubleClicked, this, toggle);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(at); });
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), table_);
    space->setContext(Qt::WidgetShortcut);
    connect(space, &QShortcut::activated, this, toggle);
}

CQuendleView::~CQuendleView() {
    OnStopDirectDecoding();
}

void CQuendleView::RegisterCommands() {
    Commands().On(ID_START_DIRECT_DECODING, [this] { OnStartDirectDecoding(); });
    Commands().On(ID_STOP_DIRECT_DECODING, [this] { OnStopDirectDecoding(); });
    Commands().OnUpdate(ID_START_DIRECT_DECODING, [this](ui::CmdUI& cmd) {
        cmd.Enable(core::CanStartDirectDecoding(CommandContext()));
    });
    Commands().OnUpdate(ID_STOP_DIRECT_DECODING, [this](ui::CmdUI& cmd) {
        cmd.Enable(core::CanStopDirectDecoding(CommandContext()));
    });
    // What would replace or remove the rows of a run is not offered in its window.
    auto replacing = [this](ui::CmdUI& cmd) {
        cmd.Enable(core::CanReplaceContents(CommandContext()));
    };
    Commands().OnUpdate(core::ID_OPEN_IN_THIS_WINDOW, replacing);
    Commands().OnUpdate(core::ID_DELETE_MARKED, replacing);
    for (win::UINT i = 0; i < kRecentFileIds; ++i)
        Commands().OnUpdate(ui::ID_FILE_MRU_FILE1 + i, replacing);
}

core::DecoderCommandContext CQuendleView::CommandContext() const {
    core::DecoderCommandContext context;
    if (const CQuendleDoc* doc = Doc()) {
        const shell::CQuendleApp& app = doc->App();
        context.capturePanelOpen = !app.m_pCaptureFrame.isNull();
        context.captureState = app.m_Engine.CaptureState();
    }
    context.isDirectDecodingView = IsDirectDecodingView();
    return context;
}

bool CQuendleView::IsDirectDecodingView() const {
    const CQuendleDoc* doc = Doc();
    return doc && handle_ && doc->App().m_Engine.DirectDecodeView() == handle_;
}

void CQuendleView::OnStartDirectDecoding() {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    core::CaptureEngine& engine = doc->App().m_Engine;
    if (!direct_.Start(engine, doc->Data(), model_->Store(), handle_,
                       [doc] { return doc->SaveModified(); }))
        return;
    doc->App().DirectDecodingChanged(true);
    doc->SetPathName(QString());
    doc->SetTitle("untitled");
    doc->SetModifiedFlag(false);
    model_->ShowFilledRows();
    doc->UpdateAllViews(this);
    // The panes were emptied; the run's first packet builds them again.
    doc->Data().PanesChanged();
    for (const QPointer<ui::CChildFrame>& frame : doc->App().m_DecoderFrames) {
        if (auto* decoderFrame = dynamic_cast<CChildFrame*>(frame.data()))
            decoderFrame->RunDirectDecodeTimer();
    }
}

void CQuendleView::OnStopDirectDecoding() {
    CQuendleDoc* doc = Doc();
    if (doc && direct_.Stop(doc->App().m_Engine, handle_))
        doc->App().DirectDecodingChanged(false);
    ShowDirectRows();
}

void CQuendleView::OnDirectDecode() {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    const core::DirectDecodeStep step =
        direct_.Step(doc->App().m_Engine, doc->Data(), model_->Store(), handle_);
    scrollToLastRow_ = scrollToLastRow_ || step.scrollToRow;
    if (step.took)
        doc->SetModifiedFlag(true);
    if (step.firstRow) {
        ShowDirectRows();
        SelectRow(0);
        doc->UpdateAllViews(this);
    } else if ((step.took || scrollToLastRow_) && !directRows_->isActive()) {
        directRows_->start();
    }
    // The run ended at its row limit: its last rows are shown now.
    if (step.stopped) {
        ShowDirectRows();
        doc->App().DirectDecodingChanged(false);
    }
}

void CQuendleView::ShowDirectRows() {
    directRows_->stop();
    model_->ShowFilledRows();
    if (scrollToLastRow_ && model_->rowCount() > 0)
        table_->scrollTo(model_->index(model_->rowCount() - 1, 0));
    scrollToLastRow_ = false;
}

CQuendleDoc* DecoderPane::Doc() const {
    return static_cast<CQuendleDoc*>(GetDocument());
}

void DecoderPane::Hold(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void CQuendleView::OnInitialUpdate() {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    if (auto* frame = dynamic_cast<CChildFrame*>(parentWidget()))
        frame->BuildClient(this);
    doc->Data().m_hOwnView = handle_;
    doc->Data().m_hListView = handle_;
    model_->SetDocument(&doc->Data());
    model_->SetColumns(doc->Data().m_szSummarySettings);
    doc->Data().m_nColumnCount = model_->columnCount();
    const int charWidth = QFontMetrics(table_->font()).averageCharWidth();
    for (int i = 0; i < model_->columnCount(); ++i)
        table_->setColumnWidth(i,
                               core::SUMMARY_COLUMNS[model_->ColumnAt(i)].widthInChars * charWidth);
    if (!doc->GetPathName().isEmpty())
        doc->SetDecoderPathName(doc->GetPathName());
    if (doc->Data().PacketCount() > 0)
        FillList();
    doc->UpdateAllViews(this);
}

void CQuendleView::OnUpdate(ui::CView*, ui::LPARAM hint) {
    CQuendleDoc* doc = Doc();
    if (!doc)
        return;
    if (doc->Data().PacketCount() == 0) {
        model_->Clear();
        return;
    }
    if (hint == HINT_REFILL) {
        FillList();
        doc->UpdateAllViews(this);
    }
}

void CQuendleView::FillList() {
    CListFillDlg dialog(*model_, this);
    dialog.exec();
    if (model_->rowCount() > 0)
        SelectRow(0);
}

void CQuendleView::ShowContextMenu(const QPoint& at) {
    CQuendleDoc* doc = Doc();
    shell::CMainFrame* main = doc ? doc->App().m_pMainFrame : nullptr;
    if (!main)
        return;
    QMenu menu(this);
    menu.addAction(main->Router().MakeAction(
        core::ID_SAVE_PACKET_FILE, QString::fromLatin1(CommandText(core::ID_SAVE_PACKET_FILE)),
        &menu));
    menu.exec(table_->viewport()->mapToGlobal(at));
}

void CQuendleView::SelectRow(int row) {
    const QModelIndex index = model_->index(row, 0);
    table_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CQuendleView::OnRowChanged(int row) {
    CQuendleDoc* doc = Doc();
    if (!doc || !AtMostOneRowSelected(*table_->selectionModel()))
        return;
    if (doc->Data().SelectRow(row))
        doc->UpdateAllViews(this);
}

}  // namespace decoderui
