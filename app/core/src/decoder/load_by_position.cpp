#include "core/decoder/load_by_position.h"

#include <filesystem>
#include <string>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/decoder_document.h"
#include "core/decoder/packet_index.h"
#include "msgbox/msgbox.h"
#include "win/path.h"
#include "win/ui.h"

namespace core {
namespace {

constexpr size_t kPositionDigits = 10;  // the edit's limit
constexpr size_t kPositionReadLimit = 32;

bool AskYes(const char* question) {
    return win::MessageBox(nullptr, question, "Information",
                           win::MB_YESNO | win::MB_ICONINFORMATION) == win::IDYES;
}

// The question, then Make Index; false ends the command.
bool OfferIndexBuild(const char* question, DecoderDocument& document,
                     PositionLoadDialogs& dialogs) {
    if (!AskYes(question))
        return false;
    int result = dialogs.RunMakeIndex(document);
    if (result == -1)
        return false;
    PacketIndexHeader header;
    if (result == 0 && ReadIndexHeader(document.m_szIndexPath, header))
        document.m_nIndexCount = header.packetCount;
    return true;
}

}  // namespace

std::optional<uint32_t> AcceptLoadPosition(std::string_view text, uint32_t total) {
    text = text.substr(0, kPositionReadLimit);
    uint64_t value = 0;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        if (digits == kPositionDigits) {
            value = 0;  // more digits than the edit takes: no position
            break;
        }
        value = value * 10 + static_cast<uint64_t>(text[digits] - '0');
        ++digits;
    }
    if (value == 0 || value > total) {
        WarningMessage(1102);
        return std::nullopt;
    }
    return static_cast<uint32_t>(value);
}

int OnLoadSpecified(DecoderDocument& document, PositionLoadDialogs& dialogs) {
    if (!CanLoadSpecified(document))
        return 0;
    const std::string& indexPath = document.m_szIndexPath;
    std::error_code error;
    if (!indexPath.empty() && std::filesystem::exists(win::NativePath(indexPath), error)) {
        PacketIndexHeader header;
        if (!ReadIndexHeader(indexPath, header))
            return 0;
        document.m_nIndexCount = header.packetCount;
        if (!IndexMatches(indexPath, document.m_szCapturePath, header) &&
            !OfferIndexBuild(kIndexDoesNotMatch, document, dialogs))
            return 0;
    } else if (!OfferIndexBuild(kIndexDoesNotExist, document, dialogs)) {
        return 0;
    }
    std::optional<uint32_t> position = dialogs.RunLoadPosition(document.m_nIndexCount);
    if (!position || *position == 0)
        return 0;
    uint64_t offset = 0;
    if (!ReadIndexEntry(indexPath, *position - 1, offset))
        return 0;
    return document.LoadIndexedPage(*position - 1, offset);
}

}  // namespace core
