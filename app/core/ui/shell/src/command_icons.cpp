#include "shell/command_icons.h"

#include <QIcon>
#include <QStandardPaths>
#include <mutex>
#include <utility>

namespace shell {
namespace {

struct CommandPictureEntry {
    win::UINT id;
    Picture picture;
};

// Tango follows the freedesktop names and draws them in colour at 16 pixels; it is what the
// program's setup installs, so it answers wherever the desktop's own theme has no such name.
constexpr const char* kInstalledTheme = "Tango";

// Every command of the toolbars and menus that carries a picture.
constexpr CommandPictureEntry kPictures[] = {
    // Main frame.
    {32771, {"media-record", nullptr}},           // Capture Panel
    {32772, {nullptr, "decoder"}},                // Decoder
    {32773, {nullptr, "transmission-panel"}},     // Transmission Panel
    {32774, {nullptr, "traffic-information"}},    // Traffic Information
    {32775, {"network-workgroup", nullptr}},      // Network Information
    {32776, {"computer", nullptr}},               // Station Information
    {32777, {nullptr, "event-log"}},              // Event Log
    {32779, {nullptr, "traffic-history"}},        // Traffic History
    {32780, {"x-office-address-book", nullptr}},  // Alias Settings
    {32783, {"preferences-system", nullptr}},     // System Settings
    {57664, {"help-about", "tarnwick"}},          // About
    {57665, {"application-exit", "exit"}},        // Exit
    {57666, {"help-browser", nullptr}},           // Help Topics
    {57649, {nullptr, "arrange"}},                // Arrange Icons
    {57650, {nullptr, "cascade"}},                // Cascade
    {57651, {nullptr, "tile"}},                   // Tile
    // Files and printing.
    {57600, {"document-new", nullptr}},            // New
    {57601, {"document-open", nullptr}},           // Open
    {57602, {"window-close", "close"}},            // Close
    {57603, {"document-save", nullptr}},           // Save
    {57604, {"document-save-as", nullptr}},        // Save As
    {57606, {"printer", nullptr}},                 // Print Setup
    {57607, {"document-print", nullptr}},          // Print
    {57609, {"document-print-preview", nullptr}},  // Print Preview
    // Decoder window.
    {32831, {"folder-open", nullptr}},           // Open in This Window
    {32784, {"go-next", nullptr}},               // Load Next
    {32785, {"go-previous", nullptr}},           // Load Previous
    {32804, {"go-jump", nullptr}},               // Load Specified
    {32781, {"media-floppy", nullptr}},          // Save Packet File
    {32791, {"media-playback-start", nullptr}},  // Start Direct Decoding
    {32796, {"media-playback-stop", nullptr}},   // Stop Direct Decoding
    {32806, {"go-bottom", nullptr}},             // Auto Scroll
    {32803, {nullptr, "mark-all"}},              // Mark All Packets
    {32795, {nullptr, "unmark-all"}},            // Unmark All Packets
    {32799, {nullptr, "reverse-marks"}},         // Reverse All Marks
    {32810, {nullptr, "mark-filtered"}},         // Mark Filtered Packets
    {32797, {nullptr, "previous-marked"}},       // Previous Marked Packet
    {32798, {nullptr, "next-marked"}},           // Next Marked Packet
    {32802, {"edit-delete", nullptr}},           // Delete Marked Packets
    {32833, {"edit-find", nullptr}},             // Search
    {32835, {nullptr, "find-next"}},             // Search Next
    {32793, {"x-office-spreadsheet", nullptr}},  // Save Summary
    {32828, {"x-office-document", nullptr}},     // Save Analysis
    {32829, {"text-x-generic", nullptr}},        // Save Dump
    {32778, {nullptr, "tcp-sequencer"}},         // TCP Sequencer
    // Filters, in the decoder window and the capture panel.
    {32792, {nullptr, "filter-set"}},      // Set Filter Settings
    {32822, {nullptr, "filter-clear"}},    // Clear Filter Settings
    {32818, {nullptr, "filter-open"}},     // Open Filter Settings
    {32819, {nullptr, "filter-save"}},     // Save Filter Settings
    {32794, {nullptr, "filter-loading"}},  // Enable/Disable Loading Filter
    // Capture panel.
    {32824, {nullptr, "start-trigger"}},        // Set Start Trigger Settings
    {32825, {nullptr, "start-trigger-clear"}},  // Clear Start Trigger Settings
    {32832, {nullptr, "stop-trigger"}},         // Set Stop Trigger Settings
    {32834, {nullptr, "stop-trigger-clear"}},   // Clear Stop Trigger Settings
    {32782, {"drive-harddisk", nullptr}},       // HD Capture
    // TCP Sequencer, Event Log and Station Information.
    {32787, {"document-send", "export"}},       // Export
    {32837, {"document-properties", nullptr}},  // Set Event Settings
    {32838, {"edit-clear", nullptr}},           // Clear Event Logs
    {32790, {"view-refresh", nullptr}},         // Reset, of the station list
};

// Under a desktop the platform names its theme and where themes are; elsewhere (offscreen, a
// bare X server) it names neither, and the installed theme is read from the system's data folders.
// Either way the installed theme is the fallback.
void UseInstalledTheme() {
    static std::once_flag once;
    std::call_once(once, [] {
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::locateAll(
                 QStandardPaths::GenericDataLocation, "icons", QStandardPaths::LocateDirectory)) {
            if (!paths.contains(folder))
                paths << folder;
        }
        QIcon::setThemeSearchPaths(paths);
        const QString desktop = QIcon::themeName();
        if (desktop.isEmpty() || desktop == "hicolor")
            QIcon::setThemeName(kInstalledTheme);
        QIcon::setFallbackThemeName(kInstalledTheme);
    });
}

}  // namespace

const Picture* CommandPicture(win::UINT id) {
    for (const CommandPictureEntry& entry : kPictures) {
        if (entry.id == id)
            return &entry.picture;
    }
    return nullptr;
}

QString DrawingPath(const char* drawing) {
    return QString(":/icons/%1.svg").arg(QLatin1String(drawing));
}

QIcon DrawingIcon(const char* drawing) {
    return QIcon(DrawingPath(drawing));
}

QIcon PictureIcon(const Picture& picture) {
    UseInstalledTheme();
    if (picture.themeName) {
        const QString name = QLatin1String(picture.themeName);
        if (QIcon::hasThemeIcon(name) || !picture.drawing)
            return QIcon::fromTheme(name);
    }
    return picture.drawing ? DrawingIcon(picture.drawing) : QIcon();
}

QIcon CommandIcon(win::UINT id) {
    const Picture* picture = CommandPicture(id);
    return picture ? PictureIcon(*picture) : QIcon();
}

QIcon ApplicationIcon() {
    return DrawingIcon("tarnwick");
}

QIcon WindowIcon(win::UINT templateId) {
    static constexpr std::pair<win::UINT, win::UINT> kOpenedBy[] = {
        {129, 32772}, {130, 32771}, {131, 32775}, {132, 32774}, {133, 32779},
        {134, 32776}, {139, 32777}, {140, 32773}, {141, 32778},
    };
    for (const auto& [kind, command] : kOpenedBy) {
        if (kind == templateId)
            return CommandIcon(command);
    }
    return {};
}

}  // namespace shell
