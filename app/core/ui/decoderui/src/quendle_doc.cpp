#include "decoderui/quendle_doc.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/load_by_position.h"
#include "decoderui/decoder_dialogs.h"
#include "decoderui/decoder_window.h"
#include "decoderui/view_hints.h"
#include "shell/quendle_app.h"
#include "ui/recent_files.h"

namespace decoderui {
namespace {

std::string NativeOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString QtOf(const std::string& path) {
    return QFile::decodeName(path.c_str());
}

// The wait cursor for the length of a load or save.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

constexpr int kCharCodeCommands[] = {core::ID_CHARCODE_ASCII, core::ID_CHARCODE_SJIS,
                                     core::ID_CHARCODE_JIS,   core::ID_CHARCODE_UNICODE,
                                     core::ID_CHARCODE_EUC,   core::ID_CHARCODE_EBCDIC};

// Make Index and Load Position as the window shows them.
class WindowDialogs : public core::PositionLoadDialogs {
  public:
    int RunMakeIndex(core::DecoderDocument& document) override {
        CMakeIndexDlg dialog(document, QApplication::activeWindow());
        return dialog.exec();
    }
    std::optional<uint32_t> RunLoadPosition(uint32_t total) override {
        CLoadPositionDlg dialog(total, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Chosen();
    }
};

}  // namespace

CQuendleDoc::CQuendleDoc(shell::CQuendleApp& app) : app_(app), data_(app.m_Engine.CopySettings()) {
    RegisterCommands();
}

void CQuendleDoc::RegisterCommands() {
    Commands().On(core::ID_LOAD_NEXT, [this] { OnPageCommand(&core::DecoderDocument::LoadNext); });
    Commands().On(core::ID_LOAD_PREVIOUS,
                  [this] { OnPageCommand(&core::DecoderDocument::LoadPrevious); });
    Commands().OnUpdate(core::ID_LOAD_NEXT,
                        [this](ui::CmdUI& cmd) { cmd.Enable(core::CanLoadNext(data_)); });
    Commands().OnUpdate(core::ID_LOAD_PREVIOUS,
                        [this](ui::CmdUI& cmd) { cmd.Enable(core::CanLoadPrevious(data_)); });
    Commands().On(core::ID_LOAD_SPECIFIED, [this] { OnLoadSpecified(); });
    Commands().OnUpdate(core::ID_LOAD_SPECIFIED,
                        [this](ui::CmdUI& cmd) { cmd.Enable(core::CanLoadSpecified(data_)); });
    Commands().On(core::ID_OPEN_IN_THIS_WINDOW, [this] { OnOpenInThisWindow(); });
    Commands().On(core::ID_SAVE_PACKET_FILE, [this] { core::OnSavePacketFile(data_); });
    Commands().OnUpdate(core::ID_SAVE_PACKET_FILE,
                        [this](ui::CmdUI& cmd) { cmd.Enable(core::CanSavePacketFile(data_)); });
    Commands().On(core::ID_AUTO_SCROLL,
                  [this] { data_.m_bAutoScroll = data_.m_bAutoScroll ? 0 : 1; });
    Commands().OnUpdate(core::ID_AUTO_SCROLL,
                        [this](ui::CmdUI& cmd) { cmd.SetCheck(data_.m_bAutoScroll == 1); });
    for (int id : kCharCodeCommands) {
        const int code = core::CharCodeOfCommand(id);
        Commands().On(id, [this, code] { OnCharCode(code); });
        Commands().OnUpdate(
            id, [this, code](ui::CmdUI& cmd) { cmd.SetCheck(app_.m_nCharCode == code); });
    }
}

bool CQuendleDoc::OnNewDocument() {
    if (!ui::CDocument::OnNewDocument())
        return false;
    data_.ResetContents();
    SetTitle("untitled");
    const core::NewDocumentResult result =
        data_.OnNewDocument(app_.m_Engine, app_.m_pHandOverPacket);
    if (!result.result)
        return false;
    SetModifiedFlag(data_.IsModified() != 0);
    if (!result.openedPath.empty()) {
        // The file's own path, as File Open gives it: the list view's first update names the page.
        SetPathName(QtOf(result.openedPath), data_.m_bFailed == 0);
    }
    return true;
}

bool CQuendleDoc::OnOpenDocument(const QString& path) {
    if (!SaveModified())
        return false;
    WaitCursor wait;
    const bool opened = data_.OnOpenDocument(NativeOf(path)) != 0;
    SetModifiedFlag(data_.IsModified() != 0);
    return opened;
}

bool CQuendleDoc::OnSaveDocument(const QString& path) {
    WaitCursor wait;
    if (!data_.OnSaveDocument(NativeOf(path), app_.m_szSavedDir))
        return false;
    SetModifiedFlag(false);
    return true;
}

void CQuendleDoc::SetDecoderTitle(const QString& title) {
    SetTitle(data_.m_bFailed ? QString("untitled") : title);
}

void CQuendleDoc::SetDecoderPathName(const QString& path) {
    // A page's own name is no file yet: the recent files keep the file's.
    const QString given = QtOf(data_.SetPathName(NativeOf(path)));
    SetPathName(given, false);
    if (data_.m_bFailed)
        SetTitle("untitled");
}

void CQuendleDoc::AfterLoad(const QString& title, const QString& path) {
    SetModifiedFlag(data_.IsModified() != 0);
    SetDecoderTitle(title);
    SetDecoderPathName(path);
    if (!data_.m_bFailed)
        ui::AddToRecentFileList(path);
    UpdateAllViews(nullptr, HINT_REFILL);
}

void CQuendleDoc::AfterFailedLoad() {
    if (!data_.m_bFailed)
        return;
    SetModifiedFlag(false);
    SetPathName(QString());
    SetTitle("untitled");
    UpdateAllViews(nullptr, HINT_REFILL);
}

void CQuendleDoc::OnPageCommand(int (core::DecoderDocument::*load)()) {
    WaitCursor wait;
    if (!(data_.*load)()) {
        AfterFailedLoad();
        return;
    }
    const QString path = QtOf(data_.m_szCapturePath);
    AfterLoad(QFileInfo(path).fileName(), path);
}

void CQuendleDoc::OnLoadSpecified() {
    WindowDialogs dialogs;
    if (!core::OnLoadSpecified(data_, dialogs)) {
        AfterFailedLoad();
        return;
    }
    const QString path = QtOf(data_.m_szCapturePath);
    AfterLoad(QFileInfo(path).fileName(), path);
}

void CQuendleDoc::OnOpenInThisWindow() {
    // Not offered in the direct-decoding window: its rows are the run's.
    if (app_.m_Engine.DirectDecodeView() == data_.m_hOwnView)
        return;
    if (!SaveModified())
        return;
    std::string path;
    const int opened = core::OnOpenInThisWindow(data_, path);
    if (!opened) {
        AfterFailedLoad();
        return;
    }
    AfterLoad(QFileInfo(QtOf(path)).fileName(), QtOf(path));
}

void CQuendleDoc::OnCharCode(int code) {
    if (data_.OnCharCode(app_.m_nCharCode, code))
        UpdateAllViews(nullptr);
}

}  // namespace decoderui
