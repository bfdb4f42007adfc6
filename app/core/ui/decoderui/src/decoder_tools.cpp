#include "decoder_tools.h"

#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTableView>
#include <algorithm>

#include "core/decoder/marks.h"
#include "core/decoder/packet_search.h"
#include "core/decoder/text_exports.h"
#include "core/decoder/window_filter.h"
#include "decoderui/decoder_dialogs.h"
#include "decoderui/decoder_print.h"
#include "decoderui/decoder_views.h"
#include "decoderui/quendle_doc.h"
#include "filterui/filter_dialog.h"
#include "shell/quendle_app.h"
#include "summary_model.h"
#include "ui/code_page.h"
#include "ui/doc_view.h"
#include "ui/window_handle.h"
#include "win/ui.h"

namespace decoderui {
namespace {

constexpr win::UINT ID_FILE_PRINT_SETUP = 57606;
constexpr win::UINT ID_TCP_SEQUENCER = 32778;
constexpr win::UINT ID_FILE_PRINT = 57607;
constexpr win::UINT ID_FILE_PRINT_PREVIEW = 57609;

constexpr const char* kPrintCaption = "Tarnwick";
constexpr const char* kNoPrinter = "No printer is available.";
constexpr const char* kNothingToPrint = "No packet is selected to print.";

PrinterQuery& PrinterQueryInUse() {
    static PrinterQuery query;
    return query;
}

bool PrinterAvailable() {
    if (const PrinterQuery& query = PrinterQueryInUse())
        return query();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

using MarkRewrite = void (*)(core::DecoderDocument&);

const std::pair<int, MarkRewrite> kMarkRewrites[] = {
    {core::ID_MARK_ALL, core::MarkAll},
    {core::ID_UNMARK_ALL, core::UnmarkAll},
    {core::ID_REVERSE_MARKS, core::ReverseAllMarks},
    {core::ID_MARK_FILTERED, core::MarkFiltered},
};

class Tools {
  public:
    explicit Tools(CQuendleView& view) : view_(view) {}

    CQuendleDoc& Doc() const { return *view_.Doc(); }
    core::DecoderDocument& Data() const { return Doc().Data(); }
    core::CaptureEngine& Engine() const { return Doc().App().m_Engine; }

    void Rewrite(MarkRewrite rewrite) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        rewrite(Data());
        QApplication::restoreOverrideCursor();
        view_.Model()->MarksChanged();
    }
    void Step(bool down) {
        const QModelIndex current = view_.Table()->currentIndex();
        std::optional<uint32_t> selected;
        if (current.isValid() && view_.Table()->selectionModel()->hasSelection())
            selected = static_cast<uint32_t>(current.row());
        const auto row =
            down ? core::NextMarked(Data(), selected) : core::PreviousMarked(Data(), selected);
        if (row)
            ShowRow(*row);
    }
    void DeleteMarked() {
        if (view_.IsDirectDecodingView() || !core::DeleteMarked(Data(), view_.Handle()))
            return;
        view_.FillList();
        Doc().SetModifiedFlag(true);
        Doc().UpdateAllViews(&view_);
    }
    void FilterChanged() { Doc().UpdateAllViews(nullptr); }
    void Found(const core::SearchResult& result) {
        if (!result.found)
            return;
        Data().PanesChanged();
        ShowRow(result.row);
        Doc().UpdateAllViews(&view_);
    }
    void ShowRow(uint32_t row) {
        view_.SelectRow(static_cast<int>(row));
        view_.Table()->scrollTo(view_.Model()->index(static_cast<int>(row), 0));
    }
    using ExportTo = std::function<int(const std::string& path, const core::ExportProgress&)>;
    void Export(win::FileDialogRequest request, const ExportTo& job) {
        if (!win::ChooseFile(request))
            return;
        const std::string path = request.fileName;
        CSaveTextDlg saving(
            [&](const core::ExportProgress& progress) { return job(path, progress); }, &view_);
        saving.exec();
    }
    void ExportPackets(core::PacketTextKind kind) {
        const std::vector<uint32_t> rows = SelectedRows(*view_.Table());
        Export(core::SavePacketsRequest(TitleText()),
               [this, &rows, kind](const std::string& path, const core::ExportProgress& progress) {
                   return core::SavePackets(Data(), rows, kind, Doc().App().m_nCharCode, path,
                                            progress);
               });
    }
    void Print(bool preview) {
        const std::vector<uint32_t> rows = SelectedRows(*view_.Table());
        // Without a selected packet there is no page to print.
        if (rows.empty()) {
            Tell(kNothingToPrint);
            return;
        }
        if (!preview && !PrinterAvailable()) {
            Tell(kNoPrinter);
            return;
        }
        QPrinter& printer = DecoderPrinter();
        if (preview) {
            QPrintPreviewDialog dialog(&printer, &view_);
            QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                             [this, &rows](QPrinter* target) { PrintPages(Doc(), *target, rows); });
            dialog.exec();
            return;
        }
        QPrintDialog dialog(&printer, &view_);
        if (dialog.exec() == QDialog::Accepted)
            PrintPages(Doc(), printer, rows);
    }
    std::string TitleText() const { return ui::ToAnsi(Doc().GetTitle()); }

  private:
    void Tell(const char* text) {
        win::MessageBox(ui::HandleOf(&view_), text, kPrintCaption,
                        win::MB_OK | win::MB_ICONINFORMATION);
    }

    CQuendleView& view_;
};

}  // namespace

std::vector<uint32_t> SelectedRows(const QTableView& table) {
    std::vector<uint32_t> rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows())
        rows.push_back(static_cast<uint32_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void SetPrinterQuery(PrinterQuery query) {
    PrinterQueryInUse() = std::move(query);
}

QPrinter& DecoderPrinter() {
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

// Command 32778: the TCP Sequencer over this window's page, launched from its frame.
void LaunchTcpSequencer(CQuendleView& view, const core::DecoderDocument& data) {
    std::vector<const core::PacketEntry*> packets;
    packets.reserve(data.PacketCount());
    for (uint32_t i = 0; i < data.PacketCount(); ++i)
        packets.push_back(data.PacketAt(i));
    QWidget* frame = view.parentWidget();
    while (frame && !dynamic_cast<ui::CChildFrame*>(frame))
        frame = frame->parentWidget();
    CQuendleDoc* doc = view.Doc();
    if (!frame || !doc)
        return;
    doc->App().LaunchTcpSequencer(packets, QFile::encodeName(doc->GetPathName()).toStdString(),
                                  ui::HandleOf(frame));
}

void RegisterToolCommands(CQuendleView& view) {
    auto tools = std::make_shared<Tools>(view);
    ui::CommandMap& commands = view.Commands();
    for (const auto& entry : kMarkRewrites) {
        const MarkRewrite rewrite = entry.second;
        commands.On(entry.first, [tools, rewrite] { tools->Rewrite(rewrite); });
    }
    commands.On(core::ID_NEXT_MARKED, [tools] { tools->Step(true); });
    commands.On(core::ID_PREVIOUS_MARKED, [tools] { tools->Step(false); });
    commands.On(core::ID_DELETE_MARKED, [tools] { tools->DeleteMarked(); });

    commands.On(core::ID_SET_FILTER, [tools, &view] {
        if (core::OnSetFilter(tools->Data(), tools->Engine(), view.Handle(), FilterDlg))
            tools->FilterChanged();
    });
    commands.On(core::ID_CLEAR_FILTER, [tools, &view] {
        core::OnClearFilter(tools->Data(), tools->Engine(), view.Handle());
        tools->FilterChanged();
    });
    commands.On(core::ID_OPEN_FILTER, [tools, &view] {
        if (core::OnOpenFilter(tools->Data(), tools->Engine(), view.Handle()))
            tools->FilterChanged();
    });
    commands.On(core::ID_SAVE_FILTER, [tools] { core::OnSaveFilter(tools->Data()); });
    commands.On(core::ID_LOADING_FILTER, [tools] { core::OnToggleLoadingFilter(tools->Data()); });
    commands.OnUpdate(core::ID_LOADING_FILTER, [tools](ui::CmdUI& cmd) {
        cmd.SetCheck(core::LoadingFilterChecked(tools->Data()));
    });

    commands.On(core::ID_SEARCH, [tools, &view] {
        tools->Found(core::OnSearch(tools->Data(), view.SearchSource()));
    });
    commands.On(core::ID_SEARCH_NEXT, [tools] { tools->Found(core::OnSearchNext(tools->Data())); });
    for (int id : {core::ID_SEARCH, core::ID_SEARCH_NEXT}) {
        commands.OnUpdate(id, [tools](ui::CmdUI& cmd) {
            cmd.Enable(core::CanSearch(tools->Data().PacketCount()));
        });
    }

    commands.On(core::ID_SAVE_SUMMARY, [tools, &view] {
        tools->Export(
            core::SaveSummaryRequest(tools->TitleText()),
            [tools, &view](const std::string& path, const core::ExportProgress& progress) {
                return core::SaveSummary(tools->Data(), view.Model()->Store(), path, progress);
            });
    });
    commands.On(core::ID_SAVE_ANALYSIS,
                [tools] { tools->ExportPackets(core::PacketTextKind::Analysis); });
    commands.On(core::ID_SAVE_DUMP, [tools] { tools->ExportPackets(core::PacketTextKind::Dump); });

    commands.On(ID_TCP_SEQUENCER, [tools, &view] { LaunchTcpSequencer(view, tools->Data()); });

    commands.On(ID_FILE_PRINT, [tools] { tools->Print(false); });
    commands.On(ID_FILE_PRINT_PREVIEW, [tools] { tools->Print(true); });
    commands.On(ID_FILE_PRINT_SETUP, [&view] {
        QPageSetupDialog dialog(&DecoderPrinter(), &view);
        dialog.exec();
    });
}

}  // namespace decoderui
