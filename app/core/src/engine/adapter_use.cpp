#include <cstring>

#include "core/engine/capture_engine.h"

namespace core {

AdapterHandleBlock* CaptureEngine::OpenForCapture(const char* name, DriverLog& first,
                                                  AdapterOpen& outcome) {
    const CaptureProcs& lib = m_CaptureLib;
    outcome = AdapterOpen::NotOpened;
    AdapterHandleBlock* handle = lib.m_pfnDriverOpenAdapter
                                     ? lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, name)
                                     : nullptr;
    if (!handle)
        return nullptr;
    first = DriverLog{};
    if (lib.m_pfnDriverGetLog && lib.m_pfnDriverGetLog(handle, &first) == 1) {
        outcome = AdapterOpen::Opened;
        return handle;
    }
    if (lib.m_pfnDriverCloseAdapter)
        lib.m_pfnDriverCloseAdapter(handle);
    outcome = AdapterOpen::Unusable;
    return nullptr;
}

// An adapter that is away only fails to open: an earlier failure at the first use stands, told
// once, until a first use works.
void CaptureEngine::NoteAdapterOpen(AdapterOpen outcome) {
    if (outcome == AdapterOpen::Opened) {
        adapterUnusable_ = false;
        unusableTold_ = false;
    } else if (outcome == AdapterOpen::Unusable) {
        adapterUnusable_ = true;
    }
}

void CaptureEngine::ReopenAdapter(AdapterRecord& adapter) {
    DriverLog first{};
    AdapterOpen outcome{};
    adapter.handle = OpenForCapture(adapter.name, first, outcome);
    NoteAdapterOpen(outcome);
    if (!adapter.handle)
        return;
    RereadAdapterInfo(adapter);
    CarryDriverLogCounts(first);
}

bool CaptureEngine::AdapterUnusable() const {
    win::CriticalSectionLock lock(m_csCapture);
    return adapterUnusable_;
}

bool CaptureEngine::TakeAdapterUnusableNotice() {
    win::CriticalSectionLock lock(m_csCapture);
    if (!adapterUnusable_ || unusableTold_)
        return false;
    unusableTold_ = true;
    return true;
}

bool CaptureEngine::CanCaptureOn(const char* name) {
    // Before start-up binds the library nothing can be looked at, nor said against it.
    if (!m_CaptureLib.m_pfnDriverOpenAdapter)
        return true;
    win::CriticalSectionLock lock(m_csCapture);
    AdapterRecord* current = m_AdapterList.empty() ? nullptr : CurrentAdapter();
    const bool currentOpen = current && current->handle;
    if (currentOpen && std::strcmp(current->name, name) == 0)
        return true;
    const bool oneAtATime = m_nOsKind != OS_WINDOWS_2000;
    if (currentOpen && oneAtATime)
        CloseAdapter(*current, lock);
    DriverLog first{};
    AdapterOpen outcome{};
    AdapterHandleBlock* handle = OpenForCapture(name, first, outcome);
    if (handle && m_CaptureLib.m_pfnDriverCloseAdapter)
        m_CaptureLib.m_pfnDriverCloseAdapter(handle);
    if (currentOpen && oneAtATime)
        ReopenAdapter(*current);
    return outcome == AdapterOpen::Opened;
}

}  // namespace core
