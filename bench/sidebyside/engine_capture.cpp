// The engine capturing one interface headless, as the program does once started: grab2k on a
// stand-in Windows 2000 installation with the interface as its only adapter, RcvBuf as given,
// the capture and statistics threads running, capture to memory on, and every monitor open
// (their views set, a reader taking what they show five times a second under the engine's lock).
// It runs until SIGINT or SIGTERM, then prints what it counted.
//
//   sbs_engine_capture INTERFACE RCVBUF_KB
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "core/engine/statistics.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "open_monitors.h"

namespace {

using engine_rig::DiscardingPoster;
using engine_rig::OpenMonitors;

bool OpenInterface(core::CaptureEngine& engine, const std::string& installDir, uint32_t rcvBuf) {
    engine.ChangeSettings([&](SystemSettings& settings) {
        settings.InstallDir = installDir;
        settings.RcvBuf = rcvBuf;
    });
    engine.ChangeSettings(
        [&](SystemSettings& settings) { settings.PacketNum = 9999; });  // what set-up installs
    const core::CaptureLibrary& lib = engine.CaptureLib();
    if (!engine.BindLibrary() ||
        lib.m_pfnDriverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &rcvBuf) != 0 ||
        lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY) != 1)
        return false;
    char names[8192] = {};
    uint32_t length = sizeof names;
    if (lib.m_pfnDriverGetAdapterNames(names, &length) != 0 || !names[0])
        return false;
    auto adapter = std::make_unique<core::AdapterRecord>();
    std::snprintf(adapter->name, sizeof adapter->name, "%s", names);
    adapter->handle = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
    // Frames reach the adapter from its first use on: before "capturing" is said.
    DriverLog log{};
    if (!adapter->handle || lib.m_pfnDriverGetLog(adapter->handle, &log) != 1)
        return false;
    engine.AddAdapter(std::move(adapter));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s INTERFACE RCVBUF_KB\n", argv[0]);
        return 2;
    }
    const std::string interface = argv[1];
    const auto rcvBuf = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    // Every thread started from here on leaves the two signals to the wait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    drivers_testing::StandInMachine machine("2000", 0);
    std::filesystem::copy_file(std::filesystem::path(TW_BUILD_DIR) / "bin" / "libgrab2k.so",
                               machine.binDir() / "libgrab2k.so");
    drivers::testing::RebootWithInterfaces({interface});
    if (drivers::testing::AdapterCount() != 1) {
        std::fprintf(stderr, "%s did not become an adapter (up? CAP_NET_RAW?)\n",
                     interface.c_str());
        return 1;
    }
    DiscardingPoster poster;
    auto engine = std::make_unique<core::CaptureEngine>(&poster);
    if (!OpenInterface(*engine, machine.installDir().string(), rcvBuf)) {
        std::fprintf(stderr, "cannot open %s through grab2k\n", interface.c_str());
        return 1;
    }
    engine->SetCaptureState(core::CAPTURE_RUNNING);
    {
        OpenMonitors monitors(*engine);
        engine->StartCaptureThread();
        engine->StartStatisticsThread();
        std::fprintf(stderr, "capturing %s\n", interface.c_str());
        int signal = 0;
        sigwait(&signals, &signal);
        // What is in the ring when the signal came is still read.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine->StopCaptureThread();
        engine->StopStatisticsThread();
    }
    DriverLog log{};
    const core::CaptureLibrary& lib = engine->CaptureLib();
    lib.m_pfnDriverGetLog(engine->Adapters().front()->handle, &log);
    const auto received = core::LoadCounter(engine->StatsForSingleLoads().receivedFrames);
    const auto captured = core::LoadCounter(engine->StatsForSingleLoads().capturedFrames);
    std::printf("received %llu frames, stored %llu, Packet Loss %llu, stations %llu\n",
                static_cast<unsigned long long>(received),
                static_cast<unsigned long long>(captured),
                static_cast<unsigned long long>(log.packetLoss),
                static_cast<unsigned long long>(engine->ReadStationExtent().count));
    engine->CloseCurrentAdapter();
    lib.m_pfnUnloadDriver();
    engine.reset();
    return 0;
}
