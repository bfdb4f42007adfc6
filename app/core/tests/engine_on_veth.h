#pragma once

// The engine bound to grab2k with its driver loaded, on a veth pair in a network namespace of the
// test's own. The including target builds grab2k first.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/engine/capture_engine.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "engine_fixtures.h"
#include "win_testing/build_folder.h"

namespace engine_testing {

class EngineOnVethPair : public ::testing::Test {
  protected:
    using Bytes = std::vector<uint8_t>;
    // What an opened adapter is: the test keeps its block (true) or it is closed again.
    using AdapterChoice =
        std::function<bool(const char* name, AdapterHandleBlock* block, const Bytes& mac)>;

    // The pair named after `name`, the stand-in machine and the engine, the driver loaded; the
    // test is skipped where no namespace can be made.
    void SetUpPair(const char* name) {
        if (!drivers_testing::CanMakeNamespaces())
            GTEST_SKIP() << "needs root (for a network namespace of the test's own)";
        space_.emplace(name);
        ASSERT_TRUE(space_->ok()) << space_->error();
        inside_.emplace(*space_);
        ASSERT_TRUE(inside_->ok());
        machine_.emplace("2000", 0);
        std::filesystem::copy_file(win_testing::BuildFolder() / "bin" / "libgrab2k.so",
                                   machine_->binDir() / "libgrab2k.so");
        drivers::testing::RebootWithInterfaces({space_->first(), space_->second()});
        engine_.emplace(&poster_);
        engine_->ChangeSettings([&](SystemSettings& settings) {
            settings.InstallDir = machine_->installDir().string();
        });
        const core::CaptureLibrary& lib = engine_->CaptureLib();
        ASSERT_EQ(engine_->BindLibrary(), 1);
        ASSERT_EQ(lib.m_pfnLoadDriver(TARNWICK_PRODUCT_KEY), 1);
        loaded_ = true;
    }
    // Opens every adapter the driver lists and hands it to `choose`.
    void OpenAdapters(const AdapterChoice& choose) {
        const core::CaptureLibrary& lib = engine_->CaptureLib();
        char names[4096] = {};
        uint32_t length = sizeof names;
        ASSERT_EQ(lib.m_pfnDriverGetAdapterNames(names, &length), 0);
        for (const char* name = names; *name; name += std::strlen(name) + 1) {
            AdapterHandleBlock* block = lib.m_pfnDriverOpenAdapter(TARNWICK_PRODUCT_KEY, name);
            ASSERT_NE(block, nullptr);
            char description[ADAPTER_DESCRIPTION_SIZE];
            uint8_t mac[ADAPTER_MAC_SIZE] = {};
            uint32_t speed = 0;
            ASSERT_EQ(lib.m_pfnDriverGetAdapterInfo(block, description, mac, &speed), 1);
            if (!choose(name, block, Bytes(mac, mac + 6))) {
                lib.m_pfnDriverCloseAdapter(block);
                continue;
            }
            // Frames reach an adapter from its first use on, as from the capture thread's.
            DriverLog counters{};
            EXPECT_EQ(lib.m_pfnDriverGetLog(block, &counters), 1);
        }
    }
    // The adapter becomes the engine's capture adapter.
    void UseAdapter(const char* name, AdapterHandleBlock* block) {
        auto adapter = std::make_unique<core::AdapterRecord>();
        std::snprintf(adapter->name, sizeof adapter->name, "%s", name);
        adapter->handle = block;
        engine_->AddAdapter(std::move(adapter));
    }
    // The engine's adapter closed and the driver unloaded; `before` runs first, while both are
    // still there.
    void TearDownPair(const std::function<void()>& before = {}) {
        if (!engine_)
            return;
        if (before)
            before();
        engine_->CloseCurrentAdapter();
        if (loaded_)
            engine_->CaptureLib().m_pfnUnloadDriver();
        engine_.reset();
    }

    RecordingPoster poster_;
    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    std::optional<core::CaptureEngine> engine_;

  private:
    bool loaded_ = false;
};

}  // namespace engine_testing
