#pragma once

// What every fuzz target shares: a finding stops the run with a message, inputs are copied
// into buffers of exactly their size (so ASan sees every read past them), and the file targets
// get a scratch installation folder and a scripted presenter that answers every dialog.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win_testing/scripted_presenter.h"

namespace fuzz {

// Prints the finding and aborts, which libFuzzer reports as a crash with this input.
[[noreturn]] void Fail(const char* what, std::string_view detail = {});

#define FUZZ_CHECK(condition, detail)                            \
    do {                                                         \
        if (!(condition))                                        \
            ::fuzz::Fail("check failed: " #condition, (detail)); \
    } while (0)

// Bytes in a heap block of exactly their size (none for an empty input, so that even byte 0 is
// past the end).
class ExactBytes {
  public:
    ExactBytes(const uint8_t* data, size_t size);
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }

  private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_;
};

// Fixed settings for every target: UTC, the default code page, scratch files in memory.
void SetUpEnvironment();

// A scratch installation folder (info/ and tmp/) named as InstallDir in a scratch registry, for
// the whole run. The first call makes it.
const std::filesystem::path& ScratchInstall();

// Writes `bytes` to `path` whole; false when it cannot.
bool WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size);
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

// The scripted presenter of the run; FreshPresenter first empties it of what the last input
// left.
win_testing::ScriptedPresenter& Presenter();
win_testing::ScriptedPresenter& FreshPresenter();

}  // namespace fuzz
