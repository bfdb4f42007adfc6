#pragma once

#include "win/types.h"

// The command ids of the main frame's menu and toolbar 128.
namespace shell {

enum Command : win::UINT {
    ID_CAPTURE_PANEL = 32771,
    ID_DECODER = 32772,
    ID_TRANSMISSION_PANEL = 32773,
    ID_TRAFFIC_INFORMATION = 32774,
    ID_NETWORK_INFORMATION = 32775,
    ID_STATION_INFORMATION = 32776,
    ID_EVENT_LOG = 32777,
    ID_TRAFFIC_HISTORY = 32779,
    ID_ALIAS_SETTINGS = 32780,
    ID_SYSTEM_SETTINGS = 32783,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57666,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Timers of the main frame and its windows.
constexpr win::UINT MAIN_FRAME_TIMER = 1024;
constexpr win::UINT ABOUT_TIMER = 1037;
constexpr win::UINT SPLASH_TIMER = 1;
constexpr win::UINT TAB_REFRESH_TIMER = 333;
constexpr int TAB_CONTROL_ID = 1000;

// Show commands of the stored window placement.
constexpr win::UINT SW_SHOWNORMAL = 1;
constexpr win::UINT SW_SHOWMINIMIZED = 2;
constexpr win::UINT SW_SHOWMAXIMIZED = 3;
constexpr win::UINT SW_MINIMIZE = 6;
constexpr win::UINT SW_SHOWMINNOACTIVE = 7;

}  // namespace shell
