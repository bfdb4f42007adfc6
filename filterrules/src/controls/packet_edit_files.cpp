#include <algorithm>
#include <cctype>

#include "filterrules/controls/packet_edit_model.h"
#include "msgbox/msgbox.h"
#include "netutil/pump.h"
#include "win/ui.h"

// The editor's file commands: open, load, save and the question about unsaved changes.
namespace tw::controls {
namespace {

constexpr int kWrongKind = 1001;

struct ModeFiles {
    const char* extension;
    const char* filter;
};

const ModeFiles& FilesOf(int mode) {
    static const ModeFiles packet{"pkt", "Packet Files (*.pkt)|*.pkt|All Files (*.*)|*.*||"};
    static const ModeFiles pattern{"pat", "Pattern Files (*.pat)|*.pat|All Files (*.*)|*.*||"};
    return mode == kPacketMode ? packet : pattern;
}

// The kind a file name says it holds, from its last three characters.
int KindOfPath(const std::string& path) {
    std::string ending = path.substr(path.size() - 3);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == "pkt")
        return kPacketMode;
    if (ending == "pat")
        return kPatternMode;
    return -1;
}

// Paths may come with either separator.
std::filesystem::path FilePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void Report(const PacketFileStatus& status) {
    if (status.error)
        ErrMessage(status.error);
    if (status.warning)
        WarningMessage(status.warning);
}

bool AskYes(win::HWND owner, const char* question) {
    return win::MessageBox(owner, question, "Warning", win::MB_YESNO | win::MB_ICONEXCLAMATION) ==
           win::IDYES;
}

}  // namespace

int PacketEditModel::LoadFile(const std::string& path) {
    if (path.size() < 3 || KindOfPath(path) != mode_) {
        WarningMessage(kWrongKind);
        return 0;
    }
    std::array<uint8_t, kFrameBytes> data{};
    AttributeMask mask{};
    const PacketFileStatus status = ReadPacketFile(FilePath(path), tag(), data.data(), &mask);
    // A file cut short is refused before anything is touched.
    if (status.kind == PacketFileStatus::shortFile) {
        Report(status);
        return 0;
    }
    Clear();
    (mode_ == kPacketMode ? packetName_ : patternName_) = path;
    if (status.kind != PacketFileStatus::ok) {
        Report(status);
        Repaint();
        return 0;
    }
    data_ = data;
    mask_ = mask;
    for (unsigned n = kFrameBytes; n < ATTRIBUTE_MASK_BITS; ++n)
        ResetAttribute(&mask_, n);
    DataToCells();
    Repaint();
    return 1;
}

int PacketEditModel::SaveFile(const std::string& path) {
    CellsToData();
    const PacketFileStatus status = WritePacketFile(FilePath(path), tag(), data_.data(), mask_);
    Report(status);
    return status.kind == PacketFileStatus::ok ? 1 : 0;
}

// The result is the write's: a save that failed is not a save.
int PacketEditModel::SaveAs() {
    CellsToData();
    const ModeFiles& files = FilesOf(mode_);
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = files.extension;
    request.filter = files.filter;
    request.fileName = rememberedName(mode_);
    request.overwritePrompt = true;
    request.kind = win::FileKind::Packets;
    const bool chosen = win::ChooseFile(request);
    DspDelay();
    if (!chosen)
        return 0;
    (mode_ == kPacketMode ? packetName_ : patternName_) = request.fileName;
    return SaveFile(request.fileName);
}

int PacketEditModel::Save() {
    if (!modified_ || !HasContent())
        return 1;
    if (!CheckPairs())
        return 0;
    if (mode_ == kPacketMode && !CheckNoGap())
        return 0;
    if (!SaveAs())
        return 0;
    modified_ = false;
    return 1;
}

int PacketEditModel::OpenFile() {
    if (!ConfirmSave())
        return 0;
    const ModeFiles& files = FilesOf(mode_);
    win::FileDialogRequest request;
    request.open = true;
    request.defaultExtension = files.extension;
    request.filter = files.filter;
    request.fileMustExist = true;
    request.kind = win::FileKind::Packets;
    if (mode_ == kPatternMode)
        request.fileName = patternName_;
    const bool chosen = win::ChooseFile(request);
    DspDelay();
    if (!chosen)
        return 0;
    LoadFile(request.fileName);
    return 1;
}

int PacketEditModel::ConfirmSave() {
    if (!modified_ || !HasContent())
        return 1;
    const bool yes = AskYes(owner, "Do you want to save the changes?");
    DspDelay();
    if (!yes) {
        if (mode_ == kPacketMode)
            modified_ = false;
        return 1;
    }
    if (!CheckPairs()) {
        return AskYes(owner, mode_ == kPacketMode ? "Invalid packet.  Continue?"
                                                  : "Invalid packet. Continue?")
                   ? 1
                   : 0;
    }
    if (mode_ == kPacketMode && !CheckNoGap())
        return AskYes(owner, "Incompleted packet.  Continue?") ? 1 : 0;
    return SaveAs();
}

}  // namespace tw::controls
