#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace win_testing {

// A named pipe for the tests of readers that must refuse it. While it lives, a helper thread
// keeps opening it for writing and closing it again, so that a reader which (wrongly) blocks on
// it gets an empty read instead of hanging the test.
class Fifo {
  public:
    explicit Fifo(std::filesystem::path path);
    ~Fifo();
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
    std::atomic<bool> stop_{false};
    std::thread unblocker_;
};

}  // namespace win_testing
