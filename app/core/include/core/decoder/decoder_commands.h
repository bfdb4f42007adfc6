#pragma once

#include <cstdint>
#include <string>

#include "win/ui.h"

namespace core {

class DecoderDocument;

// Command ids of the decoder document.
enum DecoderCommand : int {
    ID_LOAD_NEXT = 32784,
    ID_LOAD_PREVIOUS = 32785,
    ID_LOAD_SPECIFIED = 32804,
    ID_OPEN_IN_THIS_WINDOW = 32831,
    ID_SAVE_PACKET_FILE = 32781,
    ID_AUTO_SCROLL = 32806,
    ID_CHARCODE_ASCII = 32807,
    ID_CHARCODE_SJIS = 32808,
    ID_CHARCODE_JIS = 32809,
    ID_CHARCODE_UNICODE = 32811,
    ID_CHARCODE_EUC = 32830,
    ID_CHARCODE_EBCDIC = 32789,
};

// Status-bar panes of the decoder frame, left to right after the message pane.
enum DecoderStatusPane : int {
    ID_PANE_CAPTURE = 59146,
    ID_PANE_FILTER = 59144,
    ID_PANE_PACKETS = 59142,
    ID_PANE_MARKS = 59143,
};

// The character code a command chooses, or -1 for another command.
int CharCodeOfCommand(int commandId);
// The command that shows a character code checked, or 0.
int CommandOfCharCode(int charCode);

std::string CapturePaneText(bool isDirectDecodingView);
std::string FilterPaneText(int filterSet);
std::string PacketsPaneText(uint32_t packetCount);
std::string MarksPaneText(uint32_t markCount);

// What the availability of the decoder's commands depends on besides the document.
struct DecoderCommandContext {
    bool capturePanelOpen = false;
    int captureState = 0;  // CaptureState
    bool isDirectDecodingView = false;
};

bool CanSearch(uint32_t packetCount);
bool CanStartDirectDecoding(const DecoderCommandContext& context);
bool CanStopDirectDecoding(const DecoderCommandContext& context);
// Open in this window, the recent-file entries and Delete Marked Packets.
bool CanReplaceContents(const DecoderCommandContext& context);
// Load Next only after a load that stopped at a full page; Load Previous only when an earlier
// page exists.
bool CanLoadNext(const DecoderDocument& document);
bool CanLoadPrevious(const DecoderDocument& document);
// Load Specified only while the window shows a file: a capture taken over, an empty window or a
// failed load has no file to index.
bool CanLoadSpecified(const DecoderDocument& document);
bool CanSavePacketFile(const DecoderDocument& document);

// The file dialogs of Open in this window and Save Packet File.
win::FileDialogRequest OpenInThisWindowRequest();
win::FileDialogRequest SavePacketFileRequest();

// Open in this window (32831): the file dialog, the current folder restored whether or not a
// file was chosen, then the open. 1 when a file was opened; `path` gets it (the window then
// refills, titles with the file's name and sets the path name).
int OnOpenInThisWindow(DecoderDocument& document, std::string& path);
// Save Packet File (32781): nothing without a current packet; else the dialog and the file.
int OnSavePacketFile(DecoderDocument& document);

}  // namespace core
