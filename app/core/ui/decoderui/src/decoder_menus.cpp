#include "decoder_menus.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <iterator>
#include <map>

#include "core/decoder/decoder_commands.h"
#include "shell/command_icons.h"
#include "shell/main_frame.h"
#include "shell/shell_ids.h"
#include "ui/doc_view.h"
#include "ui/menu_mnemonics.h"
#include "ui/recent_files.h"

namespace decoderui {
namespace {

struct CommandName {
    win::UINT id;
    const char* text;
};

// The access keys of the items of one menu differ, so that a letter picks its item at once.
constexpr CommandName kCommandNames[] = {
    {ui::ID_FILE_NEW, "&New"},
    {ui::ID_FILE_CLOSE, "&Close"},
    {ui::ID_FILE_SAVE, "&Save"},
    {ui::ID_FILE_SAVE_AS, "Sa&ve As..."},
    {32831, "Open in &This Window..."},
    {32784, "&Load Next"},
    {32785, "Load Pr&evious"},
    {32804, "Load Spec&ified..."},
    {32781, "Save Pac&ket File..."},
    {57607, "&Print..."},
    {57609, "Print Previe&w"},
    {57606, "P&rint Setup..."},
    {32827, "&Analysis"},
    {32826, "&Dump"},
    {32791, "Start Direct Decoding"},
    {32796, "Stop Direct Decoding"},
    {32806, "&Auto Scroll"},
    {32807, "ASCII"},
    {32808, "SJIS"},
    {32809, "JIS"},
    {32811, "Unicode"},
    {32830, "EUC"},
    {32789, "EBCDIC"},
    {32803, "&Mark All Packets"},
    {32795, "&Unmark All Packets"},
    {32799, "&Reverse All Marks"},
    {32810, "Mark &Filtered Packets"},
    {32797, "&Previous Marked Packet"},
    {32798, "&Next Marked Packet"},
    {32802, "&Delete Marked Packets"},
    {32792, "&Set Filter Settings..."},
    {32822, "&Clear Filter Settings"},
    {32818, "&Open Filter Settings..."},
    {32819, "Sa&ve Filter Settings..."},
    {32794, "&Enable/Disable Loading Filter"},
    {32833, "&Search..."},
    {32835, "Search &Next"},
    {32793, "Save S&ummary"},
    {32828, "Save Anal&ysis"},
    {32829, "Save Du&mp"},
    {32778, "&TCP Sequencer"},
};

// Where the recent-file list stands in the File menu.
constexpr win::UINT kRecentFiles = 1;

struct MenuSpec {
    const char* title;
    std::vector<win::UINT> items;
};

// The decoder's own commands and, in the same menus, the main frame's: the decoder menu replaces
// the main menu while a decoder window is active.
const std::vector<MenuSpec>& MenuSpecs() {
    static const std::vector<MenuSpec> specs = {
        {"&File",
         {ui::ID_FILE_NEW,
          ui::ID_FILE_OPEN,
          32831,
          ui::ID_FILE_CLOSE,
          kToolSeparator,
          ui::ID_FILE_SAVE,
          ui::ID_FILE_SAVE_AS,
          32781,
          kToolSeparator,
          32784,
          32785,
          32804,
          kToolSeparator,
          57607,
          57609,
          57606,
          32827,
          32826,
          kToolSeparator,
          kRecentFiles,
          kToolSeparator,
          shell::ID_APP_EXIT}},
        {"&View",
         {shell::ID_CAPTURE_PANEL, shell::ID_DECODER, shell::ID_TRANSMISSION_PANEL,
          shell::ID_EVENT_LOG, shell::ID_TRAFFIC_HISTORY, kToolSeparator, 32791, 32796, 32806,
          kToolSeparator, 32807, 32808, 32809, 32811, 32830, 32789, kToolSeparator,
          shell::ID_VIEW_TOOLBAR, shell::ID_VIEW_STATUS_BAR}},
        {"M&ark",
         {32803, 32795, 32799, 32810, kToolSeparator, 32797, 32798, kToolSeparator, 32802}},
        {"&Filter", {32792, 32822, 32818, 32819, kToolSeparator, 32794}},
        {"&Tools", {32833, 32835, kToolSeparator, 32793, 32828, 32829, kToolSeparator, 32778}},
        {"&Monitor",
         {shell::ID_TRAFFIC_INFORMATION, shell::ID_NETWORK_INFORMATION,
          shell::ID_STATION_INFORMATION}},
        {"&Configuration", {shell::ID_ALIAS_SETTINGS, shell::ID_SYSTEM_SETTINGS}},
        {"&Window",
         {shell::ID_WINDOW_CASCADE, shell::ID_WINDOW_TILE_HORZ, shell::ID_WINDOW_ARRANGE}},
        {"&Help", {shell::ID_HELP_FINDER, kToolSeparator, shell::ID_APP_ABOUT}},
    };
    return specs;
}

QAction* DecoderAction(shell::CMainFrame& frame, win::UINT id, QMenu* menu) {
    // The main frame's own commands keep their texts and prompts.
    if (QAction* own = frame.ActionOf(id))
        return own;
    const QString text = QString::fromLatin1(CommandText(id));
    QAction* action = frame.Router().MakeAction(id, text, menu);
    action->setStatusTip(QString(text).remove('&').remove("..."));
    action->setCheckable(IsCheckable(id));
    action->setIcon(DecoderCommandIcon(id));
    return action;
}

QMenu* BuildMenu(shell::CMainFrame& frame, const MenuSpec& spec) {
    auto* menu = new QMenu(QString::fromLatin1(spec.title), &frame);
    QActionGroup* charCodes = nullptr;
    for (win::UINT id : spec.items) {
        if (id == kToolSeparator) {
            menu->addSeparator();
            continue;
        }
        if (id == kRecentFiles) {
            ui::AddRecentFileItems(*menu, frame.Router());
            continue;
        }
        QAction* action = DecoderAction(frame, id, menu);
        if (core::CharCodeOfCommand(static_cast<int>(id)) >= 0) {
            if (!charCodes)
                charCodes = new QActionGroup(menu);
            charCodes->addAction(action);
        }
        menu->addAction(action);
    }
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [&frame, menu] { frame.Router().UpdateActions(menu->actions()); });
    return menu;
}

}  // namespace

// Commands shown with a check mark: the character codes (one of them), the print contents, Auto
// Scroll and the loading filter.
bool IsCheckable(win::UINT id) {
    return core::CharCodeOfCommand(static_cast<int>(id)) >= 0 || id == 32827 || id == 32826 ||
           id == 32806 || id == 32794;
}

const std::vector<win::UINT> kDecoderToolBar = {
    32791, 32796, 32806, 0,     32831, 32785, 32784, 32804, 57603, 57607,
    0,     32833, 32835, 0,     32803, 32795, 32799, 32810, 32802, 0,
    32797, 32798, 0,     32792, 32822, 32818, 32819, 32794, 0,     32778};

const char* CommandText(win::UINT id) {
    for (const CommandName& name : kCommandNames) {
        if (name.id == id)
            return name.text;
    }
    return "";
}

QIcon DecoderCommandIcon(win::UINT id) {
    return shell::CommandIcon(id);
}

std::vector<QMenu*> DecoderMenus(shell::CMainFrame& frame) {
    static std::map<const shell::CMainFrame*, std::vector<QPointer<QMenu>>> made;
    std::vector<QPointer<QMenu>>& menus = made[&frame];
    if (menus.empty() || !menus.front()) {
        menus.clear();
        for (const MenuSpec& spec : MenuSpecs())
            menus.emplace_back(BuildMenu(frame, spec));
        // "&File" and "&Filter" share their letter.
        ui::OpenFirstOfSharedMnemonics(*frame.menuBar());
    }
    std::vector<QMenu*> result;
    for (const QPointer<QMenu>& menu : menus)
        result.push_back(menu.data());
    return result;
}

}  // namespace decoderui
