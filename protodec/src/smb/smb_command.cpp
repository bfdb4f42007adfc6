#include <algorithm>

#include "core/format.h"
#include "core/line_makers.h"
#include "smb/smb_block.h"
#include "smb/smb_decoders.h"
#include "smb/smb_fields.h"

namespace protodec {
namespace {

struct SmbRoute {
    uint8_t command;
    const char* requestTitle;
    SmbDecoder request;
    const char* responseTitle;
    SmbDecoder response;
};

// clang-format off
constexpr SmbRoute kSmbRoutes[] = {
    {0x00, "SMB_CreateDirectory (Client)", SmbDirectoryRequest,
           "SMB_CreateDirectory (Server)", SmbCountsOutput},
    {0x01, "SMB_DeleteDirectory (Client)", SmbDirectoryRequest,
           "SMB_DeleteDirectory (Server)", SmbCountsOutput},
    {0x02, "SMB_Open (Client)", SmbOpenRequest, "SMB_Open (Server)", SmbOpenResponse},
    {0x04, "SMB_Close (Client)", SmbCloseRequest, "SMB_Close (Server)", SmbCountsOutput},
    {0x05, "SMB_Flush (Client)", SmbFlushRequest, "SMB_Flush (Server)", SmbCountsOutput},
    {0x06, "SMB_Delete (Client)", SmbDeleteRequest, "SMB_Delete (Server)", SmbCountsOutput},
    {0x07, "SMB_Rename (Client)", SmbRenameRequest, "SMB_Rename (Server)", SmbCountsOutput},
    {0x08, "SMB_QueryInfomation (Client)", SmbQueryInfomationRequest,
           "SMB_QueryInfomation (Server)", SmbQueryInfomationResponse},
    {0x0A, "SMB_Read (Client)", SmbReadRequest, "SMB_Read (Server)", SmbReadResponse},
    {0x0B, "SMB_Write (Client)", SmbWriteRequest, "SMB_Write (Server)", SmbWriteResponse},
    {0x10, "SMB_CheckDirectory (Client)", SmbCheckDirectoryRequest,
           "SMB_CheckDirectory (Server)", SmbCountsOutput},
    {0x12, "SMB_Seek (Client)", SmbSeekRequest, "SMB_Seek (Server)", SmbSeekResponse},
    {0x1A, "SMB_ReadRaw", SmbReadRawOutput, "SMB_ReadRaw", SmbReadRawOutput},
    {0x1D, "SMB_WriteRaw (Client)", SmbWriteRawRequest,
           "SMB_WriteRaw (Server)", SmbWriteRawResponse},
    {0x23, "SMB_QueryInformation2 (Client)", SmbQueryInformation2Request,
           "SMB_QueryInformation2 (Server)", SmbQueryInformation2Response},
    {0x24, "SMB_LockingAndX (Client)", SmbLockingAndXRequest,
           "SMB_LockingAndX (Server)", SmbAndXCountsOutput},
    {0x25, "SMB_Transaction (Client)", SmbTransactionRequest,
           "SMB_Transaction (Server)", SmbTransactionResponse},
    {0x27, "SMB_IoCtl (Client)", SmbIoCtlRequest, "SMB_IoCtl (Server)", SmbIoCtlResponse},
    {0x2B, "SMB_Echo (Client)", SmbEchoRequest, "SMB_Echo (Server)", SmbEchoResponse},
    {0x2D, "SMB_OpenAndX (Client)", SmbOpenAndXRequest,
           "SMB_OpenAndX (Server)", SmbOpenAndXResponse},
    {0x2E, "SMB_ReadAndX (Client)", SmbReadAndXRequest,
           "SMB_ReadAndX (Server)", SmbReadAndXResponse},
    {0x2F, "SMB_WriteAndX (Client)", SmbWriteAndXRequest,
           "SMB_WriteAndX (Server)", SmbWriteAndXResponse},
    {0x32, "SMB_Transaction2 (Client)", SmbTransactionRequest,
           "SMB_Transaction2 (Server)", SmbTransactionResponse},
    {0x34, "SMB_FindClose2 (Client)", SmbFindClose2Request,
           "SMB_FindClose2 (Server)", SmbCountsOutput},
    {0x71, "SMB_TreeDisconnect (Client)", SmbCountsOutput,
           "SMB_TreeDisconnect (Server)", SmbCountsOutput},
    {0x72, "SMB_Negotiate (Client)", SmbNegotiateRequest,
           "SMB_Negotiate (Server)", SmbNegotiateResponse},
    {0x73, "SMB_SessionSetupAndX (Client)", SmbSessionSetupAndXRequest,
           "SMB_SessionSetupAndX (Server)", SmbSessionSetupAndXResponse},
    {0x74, "SMB_LogOffAndX (Client)", SmbAndXCountsOutput,
           "SMB_LogOffAndX (Server)", SmbAndXCountsOutput},
    {0x75, "SMB_TreeConnectAndX (Client)", SmbTreeConnectAndXRequest,
           "SMB_TreeConnectAndX (Server)", SmbTreeConnectAndXResponse},
    {0xA0, "SMB_NtTransaction (Client)", SmbNtTransactRequest,
           "SMB_NtTransaction (Server)", SmbNtTransactResponse},
    {0xA2, "SMB_NtCreateAndX (Client)", SmbNtCreateAndXRequest,
           "SMB_NtCreateAndX (Server)", SmbNtCreateAndXResponse},
    {0xA4, "SMB_NtCancel (Client)", SmbCountsOutput, nullptr, nullptr},
    {0xD0, "SMB_SmbSendSingleBlockMessage (Client)", SmbSendMessageOutput,
           "SMB_SmbSendSingleBlockMessage (Client)", SmbSendMessageOutput},
};
// clang-format on

constexpr size_t kWordsPerLine = 8;

bool wordLines(SmbBlock& b, size_t wordCount) {
    // Only words whose two bytes are both there.
    const size_t words = std::min(wordCount, (b.count() - 1) / 2);
    for (size_t first = 0; first < words; first += kWordsPerLine) {
        const size_t n = std::min(kWordsPerLine, words - first);
        char text[DSP_TEXT_MAX + 1] = "  ";
        size_t used = 2;
        for (size_t i = 0; i < n; ++i) {
            used +=
                FormatTo(text + used, sizeof text - used, "0x%.4X ", b.u16(1 + 2 * (first + i)));
        }
        if (!b.line(b.detail(1 + 2 * first, 2 * (first + n)), "%s", text))
            return false;
    }
    return true;
}

}  // namespace

bool SmbParameterBlockOutput(SmbBlock& b) {
    const size_t wordCount = b.wordCount();
    const size_t count = b.count();
    if (wordCount != 0) {
        if (!b.line(b.heading(1, 2 * wordCount), "[Word Parameters]"))
            return false;
        if (count >= 2 && !wordLines(b, wordCount))
            return false;
    }
    if (count < 2 * wordCount + 3)
        return !b.failed();
    const size_t byteCount = b.u16(2 * wordCount + 1);
    if (!SmbByteCountLine(b, 2 * wordCount + 1))
        return false;
    const size_t n = std::min(byteCount, count - 2 * wordCount - 3);
    if (byteCount == 0)
        return true;
    const size_t first = 2 * wordCount + 3;
    const ByteRange r = n ? b.range(first, first + n - 1) : kNoRange;
    return b.line(b.heading(r), "[Byte Parameters]") &&
           b.hexLines(b.bytes(first, n), b.detail(kNoRange));
}

SmbNext SmbUnknownOutput(SmbBlock& b, const char* title) {
    if (b.count() == 0)
        return std::nullopt;
    b.banner(title);
    SmbWordCountLine(b);
    SmbParameterBlockOutput(b);
    return std::nullopt;
}

SmbNext SmbCommandOutput(DecodeContext& ctx, SmbMessage& message, size_t start, uint8_t command) {
    SmbBlock block(ctx, message, start, command);
    if (block.count() == 0)
        return std::nullopt;
    const auto before = ctx.innermostMark();
    block.use([&] { AddSeparatorLine(ctx); });
    // The first command of a message is its innermost header; those chained behind are not.
    if (message.chainCount == 0)
        ctx.markInnermost();
    ++message.chainCount;
    ctx.setOffset(message.frameOffset + start);
    if (block.count() <= 2) {
        block.hexLines(block.data(), block.field(kNoRange));
        return std::nullopt;
    }
    const auto route = std::find_if(std::begin(kSmbRoutes), std::end(kSmbRoutes),
                                    [command](const SmbRoute& r) { return r.command == command; });
    const bool known = route != std::end(kSmbRoutes);
    const SmbDecoder decoder =
        known ? (message.response() ? route->response : route->request) : nullptr;
    if (!decoder) {
        ctx.restoreInnermost(before);
        return SmbUnknownOutput(block);
    }
    return decoder(block, message.response() ? route->responseTitle : route->requestTitle);
}

}  // namespace protodec
