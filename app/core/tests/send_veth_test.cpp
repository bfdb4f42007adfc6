#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/send/send_thread.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "engine_fixtures.h"

namespace {

using namespace engine_testing;
using std::chrono::milliseconds;

// The engine sends on one end of a veth pair in a namespace of the test's own; the library
// reads the other end.
class SendVethTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!drivers_testing::CanMakeNamespaces())
            GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
        space_.emplace("send");
        ASSERT_TRUE(space_->ok()) << space_->error();
        inside_.emplace(*space_);
        ASSERT_TRUE(inside_->ok());
        machine_.emplace("2000", 0);
        std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        drivers::testing::RebootWithInterfaces({space_->first(), space_->second()});
        engine_.emplace(&poster_);
        engine_->m_Settings.InstallDir = machine_->installDir().string();
        core::CaptureLibrary& lib = engine_->m_CaptureLib;
        ASSERT_EQ(core::BindCaptureLibrary(lib, engine_->m_Settings.InstallDir, engine_->m_nOsKind),
                  1);
        ASSERT_EQ(lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY), 1);
        loaded_ = true;
        char names[4096] = {};
        uint32_t length = sizeof names;
        ASSERT_EQ(lib.m_pfnDriverGetAdapterNames(names, &length), 0);
        const auto firstMac = drivers_testing::InterfaceAddress(space_->first());
        ASSERT_TRUE(firstMac);
        for (const char* name = names; *name; name += std::strlen(name) + 1) {
            AdapterHandleBlock* block = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, name);
            ASSERT_NE(block, nullptr);
            char description[ADAPTER_DESCRIPTION_SIZE];
            uint8_t mac[ADAPTER_MAC_SIZE] = {};
            uint32_t speed = 0;
            ASSERT_EQ(lib.m_pfnDriverGetAdapterInfo(block, description, mac, &speed), 1);
            if (Bytes(mac, mac + 6) == *firstMac) {
                auto adapter = std::make_unique<core::AdapterRecord>();
                std::snprintf(adapter->name, sizeof adapter->name, "%s", name);
                adapter->handle = block;
                engine_->m_AdapterList.push_back(std::move(adapter));
            } else {
                peer_ = block;
                peerMac_.assign(mac, mac + 6);
            }
        }
        ASSERT_EQ(engine_->m_AdapterList.size(), 1u);
        ASSERT_NE(peer_, nullptr);
    }
    void TearDown() override {
        if (!engine_)
            return;
        engine_->CloseCurrentAdapter();
        if (peer_)
            engine_->m_CaptureLib.m_pfnDriverCloseAdapter(peer_);
        if (loaded_)
            engine_->m_CaptureLib.m_pfnUnloadDriver();
        engine_.reset();
    }

    // Frames of the test's own type that reached the peer within `patience`.
    int PeerFrames(int expected, milliseconds patience = milliseconds(3000)) {
        std::vector<uint8_t> record(DRIVER_MAX_RECORD);
        int seen = 0;
        const auto end = std::chrono::steady_clock::now() + patience;
        while (seen < expected && std::chrono::steady_clock::now() < end) {
            uint32_t got = 0;
            if (engine_->m_CaptureLib.m_pfnDriverReadAdapter(
                    peer_, record.data(), static_cast<uint32_t>(record.size()), &got) != 1 ||
                got == 0) {
                std::this_thread::sleep_for(milliseconds(1));
                continue;
            }
            if (got >= 8 + 14 && record[8 + 12] == 0x88 && record[8 + 13] == 0xB5)
                ++seen;
        }
        return seen;
    }

    RecordingPoster poster_;
    std::optional<core::CaptureEngine> engine_;
    AdapterHandleBlock* peer_ = nullptr;
    Bytes peerMac_;

  private:
    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    bool loaded_ = false;
};

TEST_F(SendVethTest, CounterFramesReachThePeer) {
    Bytes frame(60, 0);
    std::copy(peerMac_.begin(), peerMac_.end(), frame.begin());
    frame[6] = 0x02;
    frame[12] = 0x88;
    frame[13] = 0xB5;
    core::SendThread sender(*engine_, FakeWindow(0xA00));
    ASSERT_TRUE(sender.Start({frame, 0, 5}));
    ASSERT_TRUE(WaitForPosted(poster_, core::WM_SEND_DONE));
    EXPECT_EQ(sender.Succeeded(), 5u);
    EXPECT_EQ(PeerFrames(5), 5);
}

}  // namespace
