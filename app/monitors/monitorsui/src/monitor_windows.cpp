#include "monitorsui/monitor_windows.h"
#include "monitors/monitor_frames.h"
#include "monitors/network_window.h"
#include "shell/main_frame.h"
#include "shell/quendle_app.h"
#include "shell/shell_ids.h"
#include "window_menus.h"

namespace monitorsui {
namespace {

QMenu* StationFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "StationFileMenu", "&File",
                   {{monitors::ID_STATION_EXPORT, "&Export", monitors::EXPORT_PROMPT},
                    {monitors::ID_STATION_RESET, "&Reset"},
                    {0, ""},
                    {shell::ID_APP_EXIT, nullptr}});
}

QMenu* EventFileMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "EventFileMenu", "&File",
                   {{ui::ID_FILE_OPEN, nullptr},
                    {0, ""},
                    {RECENT_FILES, nullptr},
                    {0, ""},
                    {shell::ID_APP_EXIT, nullptr}});
}

QMenu* EventMenu(shell::CMainFrame& frame) {
    return OwnMenu(frame, "EventMenu", "&Event",
                   {{monitors::ID_SET_EVENT_SETTINGS, "&Set Event Settings"},
                    {monitors::ID_CLEAR_EVENT_LOGS, "&Clear Event Logs"}});
}

}  // namespace

void RegisterMonitorWindows(shell::CQuendleApp& app) {
    core::CaptureEngine& engine = app.m_Engine;
    app.SetTemplateFactories(
        monitors::STATION_TEMPLATE_ID,
        {[&engine] { return new CStationDoc(engine); }, [&app] { return new CStationFrm(app); },
         [&engine] { return new CStationWnd(engine); },
         [](QWidget* owner) { return MonitorMenus(owner, StationFileMenu, nullptr); }});
    app.SetTemplateFactories(
        monitors::EVENT_TEMPLATE_ID,
        {[] { return new CEventDoc; }, [&app] { return new CEventFrm(app); },
         [&engine] { return new CEventWnd(engine); },
         [](QWidget* owner) { return MonitorMenus(owner, EventFileMenu, EventMenu); }});
}

}  // namespace monitorsui
