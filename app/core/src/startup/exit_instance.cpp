#include "aliasdb/alias_api.h"
#include "core/startup/app_core.h"
#include "win/system.h"

namespace core {

int QuendleCore::LoadAliasDatabases() {
    return tw::alias::LoadStationInfo() == 1 && tw::alias::LoadProtocolInfo() == 1 &&
           tw::alias::LoadIpInfo() == 1 && tw::alias::LoadIp6Info() == 1 &&
           tw::alias::LoadPortInfo() == 1;
}

int QuendleCore::ExitInstance() {
    CaptureEngine& e = m_Engine;
    if (m_bDriverLoaded == 1) {
        // Every thread ends before anything it uses is freed.
        e.StopCaptureThread();
        e.StopStatisticsThread();
        e.StopEventLogger();
        m_bDriverLoaded = 0;
        e.CloseCurrentAdapter();
        if (e.m_CaptureLib.m_pfnUnloadDriver)
            e.m_CaptureLib.m_pfnUnloadDriver();
        e.ClearCaptureBuffers();
        e.ClearStationList();
        e.m_AdapterList.clear();
        tw::alias::ReleasePortInfo();
        tw::alias::ReleaseIp6Info();
        tw::alias::ReleaseIpInfo();
        tw::alias::ReleaseProtocolInfo();
        tw::alias::ReleaseStationInfo();
        SaveSettings(e.CopySettings(), e.m_CaptureLib.m_pfnDriverSetPara);
        PurgeTmpFolder();
        win::SetCurrentDirectory(m_szSavedDir.c_str());
    }
    e.m_CaptureLib.Unload();
    m_hMutex.reset();
    return 0;
}

}  // namespace core
