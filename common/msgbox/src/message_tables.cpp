#include <cstdio>

#include "msgbox/message_table.h"

namespace msgbox {
namespace {

const MessageTable kFatalTable[] = {
    {1,
     "Insufficient resources to perform this application.\nOther application may be using the "
     "resources."},
    {2, "Environment variable not found.\nInstall the setup program again."},
    {3,
     "Tarnwick Packet Capture Driver must be installed.\nSee the Tarnwick Packet Capture Driver "
     "Guide."},
    {5, "You MUST have administrator privilleges to perform this application."},
    {7, "Tarnwick Packet Capture Driver is not detected.\nThe NIC may not bind it."},
    {13, "NIC is not detected by the application."},
    {15, "Tarnwick Packet Capture Driver cannot obtain the NIC information."},
    {8, "Sub-program not performed."},
    {10, "LAN driver Open Error."},
    {12, "Error on loading user settings."},
    {100, "Window Open Error."},
    {101, "Error on creating process."},
    {103, "The application do not support this operating system."},
    {6, "Insufficient Memory."},
    {14, "Error on loading traffic information."},
    {-1, nullptr},
};

const MessageTable kErrorTable[] = {
    {1, "No supported error occurred.\nThe application will be terminated."},
    {10, "Tarnwick Packet Capture driver has been unbound.\nThe application will be terminated."},
    {14, "Driver copy error."},
    {11, "The application cannot obtain the NIC information."},
    {13, "Logical error."},
    {103, "Registry write error."},
    {101, "Insufficient working memory."},
    {105, "Overflow on log information area.\nRestart the application."},
    {201, "File I/O error."},
    {202, "Insufficient file handles."},
    {203, "File access error."},
    {207, "File read error."},
    {204, "File open error."},
    {301, "Transmission error."},
    {-1, nullptr},
};

const MessageTable kWarningTable[] = {
    {10,
     "Invalid Tarnwick Packet Capture Driver version.\nUpdate the Tarnwick Packet Capture Driver."},
    {1001, "Unsupported file type."},
    {1002, "Cannot load this file type."},
    {1003, "Insufficient disk space."},
    {1004, "The file is too big to load."},
    {1005, "No packet exists."},
    {1006, "Cannot find the file."},
    {1007, "HD capture cannot create the network file"},
    {1101, "Input data have already existed."},
    {1102, "Invalid data."},
    {1301, "Invalid packet pattern."},
    {1302, "Invalid packet."},
    {1303, "The packet length must be more than 60 bytes."},
    {1401, "No match."},
    {1402, "No search set yet."},
    {1403, "No filter set yet."},
    {1501, "TCP packets not found."},
    {1502, "Cannot set the same IP address."},
    {1503, "Input value is out of the range."},
    {-1, nullptr},
};

}  // namespace

const MessageTable* TableFor(Severity severity) {
    switch (severity) {
        case Severity::Fatal:
            return kFatalTable;
        case Severity::Error:
            return kErrorTable;
        case Severity::Warning:
            return kWarningTable;
    }
    return kErrorTable;
}

std::string MessageText(Severity severity, int number) {
    for (const MessageTable* entry = TableFor(severity); entry->number != -1; ++entry) {
        if (entry->number == number)
            return entry->text;
    }
    const char* undefined =
        severity == Severity::Warning ? "Undefined Warning!" : "Undefined Error!";
    char text[256];
    std::snprintf(text, sizeof text, "%s No=%d", undefined, number);
    return text;
}

}  // namespace msgbox
