#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "aliasdb/alias_api.h"
#include "aliasdb_testing/alias_folder_test.h"
#include "core/capture_save.h"
#include "core/settings/app_ports.h"
#include "core/text_file.h"
#include "decoder_fixtures.h"
#include "msgbox/message_table.h"
#include "netutil/filter_settings.h"
#include "win/registry.h"
#include "win_testing/full_disk.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/shown_texts.h"

namespace {

namespace fs = std::filesystem;
using namespace core_testing;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each saver, on a disk that takes no more bytes, over a file it saved before: it says what the
// HD capture says on a full disk, and the old file stays whole.
TEST(FullDisk, EverySaverSaysInsufficientDiskSpaceAndKeepsTheOldFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to mount a small disk";
    win_testing::RegistrySandbox registry;
    win_testing::FullDisk disk;
    const fs::path install = disk.path();
    for (const char* folder : {"info", "tmp"})
        fs::create_directory(install / folder);
    SetInstallDir(install.string());

    const Bytes frame = Frame(1, 60);
    const std::vector<core::CapturePacketRef> packets = {{{1, 1}, 60, frame.data()}};
    core::DecoderDocument document(PageOf(10));
    AddPacket(document, frame);
    FilterSettings filter;
    ResetFilter(&filter);
    filter.frameType = 4;
    win_testing::ScriptedPresenter presenter;
    const struct {
        const char* name;
        fs::path file;
        std::function<int()> save;
    } savers[] = {
        {"capture file", install / "day.tnw",
         [&] { return core::SaveCaptureFile((install / "day.tnw").string(), "", packets); }},
        {"export", install / "stations.csv",
         [&] { return core::SaveTextFile((install / "stations.csv").string(), "a,b\r\n"); }},
        {"packet file", install / "Packet.pkt",
         [&] { return document.SavePacketFile((install / "Packet.pkt").string()); }},
        {"filter file", install / "Filter.fil",
         [&] {
             presenter.queueFile((install / "Filter.fil").string());
             return WriteFilter(&filter);
         }},
        {"alias file", install / "info" / "~Station.inf",
         [] { return tw::alias::WriteStationFile(&tw::alias::Aliases().stations, "SORT=1"); }},
        {"application ports", install / "info" / "~apl.inf",
         [&] {
             const core::FileMessage failure =
                 core::WriteAppPortTable(install.string(), core::DefaultAppPortTable());
             core::ShowFileMessage(failure);
             return failure ? 0 : 1;
         }},
    };
    for (const auto& saver : savers)
        std::ofstream(saver.file, std::ios::binary) << "the old " << saver.name;
    disk.Fill();
    const std::string insufficient =
        msgbox::MessageText(msgbox::Severity::Warning, 1003);  // "Insufficient disk space."
    for (const auto& saver : savers) {
        SCOPED_TRACE(saver.name);
        presenter.clear();
        EXPECT_EQ(saver.save(), 0);
        EXPECT_EQ(ShownTexts(presenter), std::vector<std::string>{insufficient});
        EXPECT_EQ(ReadText(saver.file), std::string("the old ") + saver.name);
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(install))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".filler", "Filter.fil", "Packet.pkt", "day.tnw", "info",
                                        "stations.csv", "tmp", "~Station.inf", "~apl.inf"}))
        << "no temporary file is left";
}

}  // namespace
