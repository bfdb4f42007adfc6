#include "msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "msgbox/message_table.h"
#include "win_testing/scripted_presenter.h"

namespace {

using msgbox::Severity;

struct Expected {
    Severity severity;
    int number;
    const char* text;
};

const Expected kExpected[] = {
    {Severity::Fatal, 1,
     "Insufficient resources to perform this application.\nOther application may be using the "
     "resources."},
    {Severity::Fatal, 2, "Environment variable not found.\nInstall the setup program again."},
    {Severity::Fatal, 3,
     "Tarnwick Packet Capture Driver must be installed.\nSee the Tarnwick Packet Capture Driver "
     "Guide."},
    {Severity::Fatal, 5, "You MUST have administrator privilleges to perform this application."},
    {Severity::Fatal, 7,
     "Tarnwick Packet Capture Driver is not detected.\nThe NIC may not bind it."},
    {Severity::Fatal, 13, "NIC is not detected by the application."},
    {Severity::Fatal, 15, "Tarnwick Packet Capture Driver cannot obtain the NIC information."},
    {Severity::Fatal, 8, "Sub-program not performed."},
    {Severity::Fatal, 10, "LAN driver Open Error."},
    {Severity::Fatal, 12, "Error on loading user settings."},
    {Severity::Fatal, 100, "Window Open Error."},
    {Severity::Fatal, 101, "Error on creating process."},
    {Severity::Fatal, 103, "The application do not support this operating system."},
    {Severity::Fatal, 6, "Insufficient Memory."},
    {Severity::Fatal, 14, "Error on loading traffic information."},
    {Severity::Error, 1, "No supported error occurred.\nThe application will be terminated."},
    {Severity::Error, 10,
     "Tarnwick Packet Capture driver has been unbound.\nThe application will be terminated."},
    {Severity::Error, 14, "Driver copy error."},
    {Severity::Error, 11, "The application cannot obtain the NIC information."},
    {Severity::Error, 13, "Logical error."},
    {Severity::Error, 103, "Registry write error."},
    {Severity::Error, 101, "Insufficient working memory."},
    {Severity::Error, 105, "Overflow on log information area.\nRestart the application."},
    {Severity::Error, 201, "File I/O error."},
    {Severity::Error, 202, "Insufficient file handles."},
    {Severity::Error, 203, "File access error."},
    {Severity::Error, 207, "File read error."},
    {Severity::Error, 204, "File open error."},
    {Severity::Error, 301, "Transmission error."},
    {Severity::Warning, 10,
     "Invalid Tarnwick Packet Capture Driver version.\nUpdate the Tarnwick Packet Capture Driver."},
    {Severity::Warning, 1001, "Unsupported file type."},
    {Severity::Warning, 1002, "Cannot load this file type."},
    {Severity::Warning, 1003, "Insufficient disk space."},
    {Severity::Warning, 1004, "The file is too big to load."},
    {Severity::Warning, 1005, "No packet exists."},
    {Severity::Warning, 1006, "Cannot find the file."},
    {Severity::Warning, 1007, "HD capture cannot create the network file"},
    {Severity::Warning, 1101, "Input data have already existed."},
    {Severity::Warning, 1102, "Invalid data."},
    {Severity::Warning, 1301, "Invalid packet pattern."},
    {Severity::Warning, 1302, "Invalid packet."},
    {Severity::Warning, 1303, "The packet length must be more than 60 bytes."},
    {Severity::Warning, 1401, "No match."},
    {Severity::Warning, 1402, "No search set yet."},
    {Severity::Warning, 1403, "No filter set yet."},
    {Severity::Warning, 1501, "TCP packets not found."},
    {Severity::Warning, 1502, "Cannot set the same IP address."},
    {Severity::Warning, 1503, "Input value is out of the range."},
};

int Show(Severity severity, int number) {
    switch (severity) {
        case Severity::Fatal:
            return FaitalError(number);
        case Severity::Error:
            return ErrMessage(number);
        case Severity::Warning:
            return WarningMessage(number);
    }
    return 0;
}

TEST(MessageBoxes, EveryNumberShowsItsTextCaptionAndIcon) {
    const std::map<Severity, std::pair<std::string, win::UINT>> look = {
        {Severity::Fatal, {"Error", win::MB_ICONHAND}},
        {Severity::Error, {"Error", win::MB_ICONEXCLAMATION}},
        {Severity::Warning, {"Information", win::MB_ICONINFORMATION}},
    };
    std::map<Severity, int> counted;
    for (const Expected& e : kExpected) {
        win_testing::ScriptedPresenter presenter;
        EXPECT_EQ(Show(e.severity, e.number), win::IDOK);
        auto shown = presenter.shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, e.text) << e.number;
        EXPECT_EQ(shown[0].caption, look.at(e.severity).first);
        EXPECT_EQ(shown[0].type, win::MB_OK | look.at(e.severity).second);
        ++counted[e.severity];
    }
    // Nothing in the tables that the list above does not hold.
    for (auto [severity, count] : counted) {
        int entries = 0;
        for (auto* entry = msgbox::TableFor(severity); entry->number != -1; ++entry)
            ++entries;
        EXPECT_EQ(entries, count);
    }
}

TEST(MessageBoxes, UnknownNumbersGiveTheUndefinedText) {
    const struct {
        Severity severity;
        int number;
        const char* text;
    } cases[] = {
        {Severity::Fatal, 4, "Undefined Error! No=4"},
        {Severity::Fatal, 0, "Undefined Error! No=0"},
        {Severity::Error, -1, "Undefined Error! No=-1"},
        {Severity::Error, 42, "Undefined Error! No=42"},
        {Severity::Warning, 0, "Undefined Warning! No=0"},
        {Severity::Warning, -7, "Undefined Warning! No=-7"},
    };
    for (const auto& c : cases) {
        win_testing::ScriptedPresenter presenter;
        Show(c.severity, c.number);
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, c.text);
    }
}

TEST(MessageBoxes, CallableFromSeveralThreadsAtOnce) {
    win_testing::ScriptedPresenter presenter;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i)
                ErrMessage(201);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(presenter.shown().size(), 200u);
}

}  // namespace
