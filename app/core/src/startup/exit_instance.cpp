#include "core/startup/app_core.h"
#include "filterui/alias.h"
#include "win/system.h"

namespace core {

int QuendleCore::LoadAliasDatabases() {
    return LoadStationInfo() == 1 && LoadProtocolInfo() == 1 && LoadIpInfo() == 1 &&
           LoadIp6Info() == 1 && LoadPortInfo() == 1;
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
        ReleasePortInfo();
        ReleaseIp6Info();
        ReleaseIpInfo();
        ReleaseProtocolInfo();
        ReleaseStationInfo();
        SaveSettings(e.m_Settings, e.m_CaptureLib.m_pfnDriverSetPara);
        PurgeTmpFolder();
        win::SetCurrentDirectory(m_szSavedDir.c_str());
    }
    e.m_CaptureLib.Unload();
    m_hMutex.reset();
    return 0;
}

}  // namespace core
