#pragma once

#include "captureui/capture_window.h"
#include "decoderui/decoder_window.h"
#include "monitorsui/monitor_windows.h"
#include "monitorsui/network_window.h"
#include "monitorsui/tcpseq_window.h"
#include "monitorsui/traffic_windows.h"
#include "sendui/send_window.h"
#include "shell/quendle_app.h"

// Every window type of the program, registered before start-up.
inline void RegisterWindowTypes(shell::CQuendleApp& app) {
    decoderui::RegisterDecoderWindow(app);
    captureui::RegisterCaptureWindow(app);
    monitorsui::RegisterMonitorWindows(app);
    monitorsui::RegisterTrafficWindows(app);
    sendui::RegisterSendWindow(app);
    monitorsui::RegisterTcpSeqWindow(app);
    monitorsui::RegisterNetworkWindow(app);
}
