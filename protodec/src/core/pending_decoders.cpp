// Stand-ins for the decoders whose families have not landed yet: each shows its bytes as a
// data dump. They are weak, so a family's real definition replaces them at link time; delete
// a family's entries here when it lands.

#include "core/decoders.h"
#include "core/line_makers.h"

#define TW_PENDING_DECODER(name)                                              \
    __attribute__((weak)) void name(DecodeContext& ctx, tw::FrameView data) { \
        AddDataDump(ctx, data);                                               \
    }

namespace protodec {

// NetBIOS over TCP/IP and the UDP applications.
TW_PENDING_DECODER(NbssOutput)
TW_PENDING_DECODER(NbdsOutput)
TW_PENDING_DECODER(NbnsOutput)
TW_PENDING_DECODER(DhcpOutput)
TW_PENDING_DECODER(DnsOutput)
TW_PENDING_DECODER(RipOutput)
TW_PENDING_DECODER(NtpOutput)
TW_PENDING_DECODER(SnmpOutput)
TW_PENDING_DECODER(TftpOutput)

}  // namespace protodec
