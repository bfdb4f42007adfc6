// What the running program adds around the capture pass, for programs that measure it: a poster
// that drops the pass's messages, and the monitor windows (their views set, a reader taking what
// they show five times a second under the engine's lock).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "core/engine/capture_engine.h"
#include "core/engine/statistics.h"

namespace engine_rig {

class DiscardingPoster : public core::MessagePoster {
  public:
    bool Post(win::HWND, win::UINT, core::MessageWParam, core::MessageLParam) override {
        return true;
    }
};

class OpenMonitors {
  public:
    explicit OpenMonitors(core::CaptureEngine& engine) : engine_(engine) {
        const auto view = reinterpret_cast<win::HWND>(uintptr_t{1});
        engine.SetCaptureView(view);
        engine.SetStationView(view);
        engine.SetEventView(view);
        reader_ = std::thread([this] {
            auto stats = std::make_unique<NetworkStatistics>();
            while (!stop_) {
                engine_.SnapshotStatistics(*stats);
                engine_.SnapshotNetworkCounters();
                engine_.ReadRates();
                for (core::StationId id = engine_.ReadStationExtent().firstId;; id += 500)
                    if (engine_.SnapshotStations(id, 500).empty())
                        break;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~OpenMonitors() {
        stop_ = true;
        reader_.join();
        engine_.SetCaptureView(nullptr);
        engine_.SetStationView(nullptr);
        engine_.SetEventView(nullptr);
    }
    OpenMonitors(const OpenMonitors&) = delete;
    OpenMonitors& operator=(const OpenMonitors&) = delete;

  private:
    core::CaptureEngine& engine_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace engine_rig
