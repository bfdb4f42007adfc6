#include "core/decoder/decoder_commands.h"

#include <cstdio>
#include <filesystem>

#include "core/decoder/decoder_document.h"
#include "core/engine/engine_types.h"

namespace core {
namespace {

struct CharCodeCommand {
    int commandId;
    int charCode;
};

constexpr CharCodeCommand kCharCodeCommands[] = {
    {ID_CHARCODE_ASCII, 0},   {ID_CHARCODE_SJIS, 1}, {ID_CHARCODE_JIS, 2},
    {ID_CHARCODE_UNICODE, 3}, {ID_CHARCODE_EUC, 4},  {ID_CHARCODE_EBCDIC, 5},
};

std::string CountText(const char* name, uint32_t count) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %u", name, count);
    return text;
}

}  // namespace

int CharCodeOfCommand(int commandId) {
    for (const CharCodeCommand& entry : kCharCodeCommands)
        if (entry.commandId == commandId)
            return entry.charCode;
    return -1;
}

int CommandOfCharCode(int charCode) {
    for (const CharCodeCommand& entry : kCharCodeCommands)
        if (entry.charCode == charCode)
            return entry.commandId;
    return 0;
}

std::string CapturePaneText(bool isDirectDecodingView) {
    return isDirectDecodingView ? "Capture on" : "Capture off";
}

std::string FilterPaneText(int filterSet) {
    return filterSet == 1 ? "Filter on" : "Filter off";
}

std::string PacketsPaneText(uint32_t packetCount) {
    return CountText("Packets", packetCount);
}

std::string MarksPaneText(uint32_t markCount) {
    return CountText("Marks", markCount);
}

bool CanSearch(uint32_t packetCount) {
    return packetCount > 0;
}

bool CanStartDirectDecoding(const DecoderCommandContext& context) {
    return !context.capturePanelOpen && context.captureState == CAPTURE_IDLE;
}

bool CanStopDirectDecoding(const DecoderCommandContext& context) {
    return !context.capturePanelOpen && context.captureState != CAPTURE_IDLE &&
           context.isDirectDecodingView;
}

bool CanReplaceContents(const DecoderCommandContext& context) {
    return !context.isDirectDecodingView;
}

// A failed load leaves no file to page through.
bool CanLoadNext(const DecoderDocument& document) {
    return document.m_bFailed == 0 && document.m_bMorePages == 1;
}

bool CanLoadPrevious(const DecoderDocument& document) {
    return document.m_bFailed == 0 && (document.m_nPageNumber > 0 ||
                                       (document.m_bIndexMode == 1 && document.m_nFirstPacket > 0));
}

bool CanLoadSpecified(const DecoderDocument& document) {
    return document.m_bFailed == 0 && !document.m_szCapturePath.empty();
}

bool CanSavePacketFile(const DecoderDocument& document) {
    return document.PacketAt(document.GetCurrentPacket()) != nullptr;
}

win::FileDialogRequest OpenInThisWindowRequest() {
    win::FileDialogRequest request;
    request.open = true;
    request.defaultExtension = "tnw";
    request.filter = "Tarnwick files (*.tnw)|*.tnw|All Files (*.*)||";
    request.fileMustExist = true;
    request.kind = win::FileKind::Captures;
    return request;
}

win::FileDialogRequest SavePacketFileRequest() {
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "pkt";
    request.fileName = "Packet";
    request.filter = "Packet Files (*.pkt)|*.pkt|All Files (*.*)|*.*||";
    request.overwritePrompt = true;
    request.kind = win::FileKind::Packets;
    return request;
}

int OnOpenInThisWindow(DecoderDocument& document, std::string& path) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    win::FileDialogRequest request = OpenInThisWindowRequest();
    bool chosen = win::ChooseFile(request);
    if (!folder.empty())
        std::filesystem::current_path(folder, error);
    if (!chosen || !document.OnOpenDocument(request.fileName))
        return 0;
    path = request.fileName;
    return 1;
}

int OnSavePacketFile(DecoderDocument& document) {
    if (!CanSavePacketFile(document))
        return 0;
    win::FileDialogRequest request = SavePacketFileRequest();
    if (!win::ChooseFile(request))
        return 0;
    return document.SavePacketFile(request.fileName);
}

}  // namespace core
