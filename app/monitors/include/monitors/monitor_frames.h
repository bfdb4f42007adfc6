#pragma once

// The Station Information and Event Log windows' numbers, and where their frames open.
namespace monitors {

inline constexpr int STATION_TEMPLATE_ID = 134;
inline constexpr int EVENT_TEMPLATE_ID = 139;

inline constexpr int ID_STATION_EXPORT = 32787;
inline constexpr int ID_STATION_RESET = 32790;
inline constexpr int ID_INDICATOR_STATIONS = 59145;
inline constexpr const char* STATIONS_PANE_SIZE_TEXT = "Stations 99999";
inline constexpr int STATION_TIMER = 256;
inline constexpr int STATION_TIMER_PERIOD = 3000;

inline constexpr int ID_SET_EVENT_SETTINGS = 32837;
inline constexpr int ID_CLEAR_EVENT_LOGS = 32838;
inline constexpr int EVENT_TOOLBAR = 169;
inline constexpr const char* EVENT_DOC_TITLE = "Event Log";

struct FramePlace {
    int left;
    int top;
    int right;
    int bottom;
};

// From a main-frame client of 1024 pixels wide a band starting at `leftShare` of the width and
// `widthShare` of it wide, else the whole client.
FramePlace MonitorFramePlacement(int width, int height, double leftShare, double widthShare);
inline FramePlace StationFramePlacement(int width, int height) {
    return MonitorFramePlacement(width, height, 0.15, 0.7);
}
inline FramePlace EventFramePlacement(int width, int height) {
    return MonitorFramePlacement(width, height, 0.275, 0.45);
}

}  // namespace monitors
