#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "drivers/family.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "engine_fixtures.h"
#include "win_testing/build_folder.h"

namespace engine_testing {

inline const win::HWND kCaptureView = FakeWindow(0x600);
inline const win::HWND kStationView = FakeWindow(0x900);

// A stand-in Windows 2000 machine with grab2k installed and its driver loaded, shared by the
// tests of a suite (loading the driver takes half a second).
class SegmentSuite : public ::testing::Test {
  public:
    static void SetUpTestSuite() {
        machine_ = std::make_unique<drivers_testing::StandInMachine>("2000", 2);
        std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        library_ = std::make_unique<core::CaptureLibrary>();
        int osKind = 0;
        ASSERT_EQ(core::BindCaptureLibrary(*library_, osKind), 1);
        ASSERT_EQ(osKind, core::OS_WINDOWS_2000);
        const uint32_t rcvBuf = 30000;
        ASSERT_EQ(library_->m_pfnDriverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &rcvBuf), 0);
        ASSERT_EQ(library_->m_pfnLoadDriver(TARNWICK_PRODUCT_KEY), 1);
    }
    static void TearDownTestSuite() {
        library_->m_pfnUnloadDriver();
        library_.reset();
        machine_.reset();
    }
    static std::string InstallDir() { return machine_->installDir().string(); }

  private:
    static inline std::unique_ptr<drivers_testing::StandInMachine> machine_;
    static inline std::unique_ptr<core::CaptureLibrary> library_;
};

// An engine bound to grab2k whose adapter is the first simulated adapter, open. Frames injected
// on adapter 0 reach it.
class EngineMachine : public SegmentSuite {
  protected:
    EngineMachine() {
        engine = std::make_unique<core::CaptureEngine>(&poster);
        engine->ChangeSettings([&](SystemSettings& settings) {
            settings.InstallDir = InstallDir();
            settings.PacketNum = 100;
            settings.EventNum = 100;
        });
        const core::CaptureLibrary& lib = engine->CaptureLib();
        EXPECT_EQ(engine->BindLibrary(), 1);
        auto adapter = std::make_unique<core::AdapterRecord>();
        const std::string name = drivers::AdapterName(drivers::Family::Windows2000, 0);
        std::strncpy(adapter->name, name.c_str(), sizeof adapter->name - 1);
        adapter->handle = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, adapter->name);
        EXPECT_NE(adapter->handle, nullptr);
        engine->AddAdapter(std::move(adapter));
        engine->OpenLoggerQueue();
    }
    ~EngineMachine() override {
        engine->StopCaptureThread();
        engine->StopStatisticsThread();
        engine->StopEventLogger();
        engine->CloseCurrentAdapter();
        engine.reset();
        drivers::testing::ClearFailures();
    }

    // A frame from the wire, stamped with its number so that tests can follow it.
    static void Inject(const Bytes& frame, uint32_t stamp = 1) {
        drivers::testing::InjectFrame(0, frame, drivers::testing::RawStamp(0x40000000, stamp));
    }
    void SetState(int state) {
        std::lock_guard lock(engine->GlobalLock());
        engine->SetCaptureState(state);
    }

    RecordingPoster poster;
    std::unique_ptr<core::CaptureEngine> engine;
};

}  // namespace engine_testing
