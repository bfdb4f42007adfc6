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
#include "engine_on_veth.h"

namespace {

using namespace engine_testing;
using std::chrono::milliseconds;

// The engine sends on one end of a veth pair in a namespace of the test's own; the library
// reads the other end.
class SendVethTest : public EngineOnVethPair {
  protected:
    void SetUp() override {
        SetUpPair("send");
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto firstMac = drivers_testing::InterfaceAddress(space_->first());
        ASSERT_TRUE(firstMac);
        OpenAdapters(
            [this, &firstMac](const char* name, AdapterHandleBlock* block, const Bytes& mac) {
                if (mac == *firstMac) {
                    UseAdapter(name, block);
                } else {
                    peer_ = block;
                    peerMac_ = mac;
                }
                return true;
            });
        ASSERT_EQ(engine_->Adapters().size(), 1u);
        ASSERT_NE(peer_, nullptr);
    }
    void TearDown() override {
        TearDownPair([this] {
            if (peer_)
                engine_->CaptureLib().m_pfnDriverCloseAdapter(peer_);
        });
    }

    // Frames of the test's own type that reached the peer within `patience`.
    int PeerFrames(int expected, milliseconds patience = std::chrono::seconds(20)) {
        std::vector<uint8_t> record(DRIVER_MAX_RECORD);
        int seen = 0;
        const auto end = std::chrono::steady_clock::now() + patience;
        while (seen < expected && std::chrono::steady_clock::now() < end) {
            uint32_t got = 0;
            if (engine_->CaptureLib().m_pfnDriverReadAdapter(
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

    AdapterHandleBlock* peer_ = nullptr;
    Bytes peerMac_;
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
