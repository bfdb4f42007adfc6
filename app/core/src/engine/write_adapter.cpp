#include "adapter_lease.h"
#include "core/engine/capture_engine.h"

namespace core {

int CaptureEngine::WriteCurrentAdapter(const uint8_t* frame, uint32_t length) {
    AdapterLease lease(*this);
    if (!lease.handle() || !m_CaptureLib.m_pfnDriverWriteAdapter)
        return 0;
    uint32_t sent = 0;
    return m_CaptureLib.m_pfnDriverWriteAdapter(lease.handle(), frame, length, &sent) == 1 ? 1 : 0;
}

}  // namespace core
