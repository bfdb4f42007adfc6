#pragma once

// The SMB command decoders, chosen by SmbCommandOutput through its table (smb_command.cpp).
// Each draws its banner with the title it is given, shows the block and ends plainly or, for
// the AndX commands, returns the next command of the chain.

#include "smb/smb_block.h"

namespace protodec {

// Word count and byte count only: the replies without fields, TreeDisconnect and NtCancel.
SmbNext SmbCountsOutput(SmbBlock& b, const char* title);

// Files and directories.
SmbNext SmbDirectoryRequest(SmbBlock& b, const char* title);  // CreateDirectory, DeleteDirectory
SmbNext SmbOpenRequest(SmbBlock& b, const char* title);
SmbNext SmbOpenResponse(SmbBlock& b, const char* title);
SmbNext SmbCloseRequest(SmbBlock& b, const char* title);
SmbNext SmbFlushRequest(SmbBlock& b, const char* title);
SmbNext SmbDeleteRequest(SmbBlock& b, const char* title);
SmbNext SmbRenameRequest(SmbBlock& b, const char* title);
// The name keeps the design's spelling, as the lines it makes do ("SMB_QueryInfomation").
SmbNext SmbQueryInfomationRequest(SmbBlock& b, const char* title);
SmbNext SmbQueryInfomationResponse(SmbBlock& b, const char* title);
SmbNext SmbCheckDirectoryRequest(SmbBlock& b, const char* title);
SmbNext SmbQueryInformation2Request(SmbBlock& b, const char* title);
SmbNext SmbQueryInformation2Response(SmbBlock& b, const char* title);

// Reads, writes and seeks.
SmbNext SmbReadRequest(SmbBlock& b, const char* title);
SmbNext SmbReadResponse(SmbBlock& b, const char* title);
SmbNext SmbWriteRequest(SmbBlock& b, const char* title);
SmbNext SmbWriteResponse(SmbBlock& b, const char* title);
SmbNext SmbSeekRequest(SmbBlock& b, const char* title);
SmbNext SmbSeekResponse(SmbBlock& b, const char* title);
SmbNext SmbReadRawOutput(SmbBlock& b, const char* title);
SmbNext SmbWriteRawRequest(SmbBlock& b, const char* title);
SmbNext SmbWriteRawResponse(SmbBlock& b, const char* title);

// The AndX commands.
// AndX header, word count and byte count only: the LockingAndX reply and LogOffAndX.
SmbNext SmbAndXCountsOutput(SmbBlock& b, const char* title);
SmbNext SmbLockingAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbOpenAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbOpenAndXResponse(SmbBlock& b, const char* title);
SmbNext SmbReadAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbReadAndXResponse(SmbBlock& b, const char* title);
SmbNext SmbWriteAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbWriteAndXResponse(SmbBlock& b, const char* title);
SmbNext SmbTreeConnectAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbTreeConnectAndXResponse(SmbBlock& b, const char* title);
SmbNext SmbNtCreateAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbNtCreateAndXResponse(SmbBlock& b, const char* title);

// Sessions.
SmbNext SmbNegotiateRequest(SmbBlock& b, const char* title);
SmbNext SmbNegotiateResponse(SmbBlock& b, const char* title);
SmbNext SmbSessionSetupAndXRequest(SmbBlock& b, const char* title);
SmbNext SmbSessionSetupAndXResponse(SmbBlock& b, const char* title);

// Transactions (Transaction and Transaction2 share their decoders).
SmbNext SmbTransactionRequest(SmbBlock& b, const char* title);
SmbNext SmbTransactionResponse(SmbBlock& b, const char* title);
SmbNext SmbNtTransactRequest(SmbBlock& b, const char* title);
SmbNext SmbNtTransactResponse(SmbBlock& b, const char* title);

// The rest.
SmbNext SmbIoCtlRequest(SmbBlock& b, const char* title);
SmbNext SmbIoCtlResponse(SmbBlock& b, const char* title);
SmbNext SmbEchoRequest(SmbBlock& b, const char* title);
SmbNext SmbEchoResponse(SmbBlock& b, const char* title);
SmbNext SmbFindClose2Request(SmbBlock& b, const char* title);
SmbNext SmbSendMessageOutput(SmbBlock& b, const char* title);  // both directions

}  // namespace protodec
