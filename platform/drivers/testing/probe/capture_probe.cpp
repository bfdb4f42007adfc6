#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "drivers_core/interface_adapter.h"
#include "drivers_core/interface_facts.h"
#include "win/invoking_user.h"

// Started by the tests as sudo starts the program, inside a namespace with a veth pair: it takes
// the program's own first step, then sends a frame on the second interface named and captures
// it on the first, as the capture does, and says on standard output what it could.
namespace {

constexpr char kPayload[] = "through the rights keeper";

std::vector<uint8_t> Frame(const drivers::InterfaceFacts& from) {
    std::vector<uint8_t> frame(60, 0);
    std::fill_n(frame.begin(), 6, 0xFF);
    std::copy(from.address.begin(), from.address.end(), frame.begin() + 6);
    frame[12] = 0x88;
    frame[13] = 0xB5;
    std::memcpy(frame.data() + 14, kPayload, sizeof kPayload);
    return frame;
}

bool Carries(const uint8_t* frame, size_t length) {
    return length >= 14 + sizeof kPayload &&
           std::memcmp(frame + 14, kPayload, sizeof kPayload) == 0;
}

void SayOwnRights() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("CapEff") || line.starts_with("CapPrm"))
            std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (win::RunAsInvokingUser("tw_capture_probe", win::KeptRights::kCapture) ==
        win::StartedAs::kRefused)
        return 3;
    SayOwnRights();
    if (argc != 3)
        return 2;
    std::printf("allowed %d\n", drivers::PacketSocketsAllowed() ? 1 : 0);
    int error = 0;
    const auto receiving = drivers::FindInterface(argv[1], &error);
    const auto sending = drivers::FindInterface(argv[2], &error);
    if (!receiving || !sending)
        return 4;
    drivers::InterfacePort capture(*receiving, drivers::PlanFromRcvBuf(1024));
    drivers::InterfacePort send(*sending, drivers::PlanFromRcvBuf(1024));
    std::array<uint8_t, 2048> buffer{};
    // The ring is made at the first read: before it, no frame is captured.
    capture.receive(buffer.data(), buffer.size());
    const std::vector<uint8_t> frame = Frame(*sending);
    std::printf("sent %d\n", send.transmit(frame) ? 1 : 0);
    bool received = false;
    for (int look = 0; look < 1000 && !received; ++look) {
        const auto got = capture.receive(buffer.data(), buffer.size());
        if (got)
            received = Carries(buffer.data(), got->copied);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::printf("received %d\n", received ? 1 : 0);
    return 0;
}
