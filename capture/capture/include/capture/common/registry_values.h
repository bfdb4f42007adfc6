#pragma once

#include <cstddef>
#include <cstdint>

#include "win/registry.h"

// The registry reads and writes the libraries make. Each returns the registry status.
namespace capture {

// Opens HKEY_LOCAL_MACHINE `key` for reading and reads 4 bytes of the value.
win::LONG ReadMachineDword(const char* key, const char* valueName, uint32_t* value);
// Opens HKEY_LOCAL_MACHINE `key` for reading, setting values and creating subkeys and writes a
// REG_DWORD.
win::LONG WriteMachineDword(const char* key, const char* valueName, uint32_t value);
// Reads a value of at most `size` bytes into `buffer`; the text is always NUL-terminated within
// the buffer (a REG_MULTI_SZ keeps its inner terminators).
win::LONG ReadValueText(win::HKEY key, const char* valueName, char* buffer, size_t size);
win::LONG ReadMachineText(const char* key, const char* valueName, char* buffer, size_t size);

// Closes a key when it goes out of scope.
class KeyHolder {
  public:
    KeyHolder() = default;
    ~KeyHolder() { reset(); }
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    KeyHolder(KeyHolder&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    KeyHolder& operator=(KeyHolder&& other) noexcept {
        if (this != &other) {
            reset();
            key_ = other.key_;
            other.key_ = nullptr;
        }
        return *this;
    }

    win::HKEY get() const { return key_; }
    win::HKEY* out() {
        reset();
        return &key_;
    }
    explicit operator bool() const { return key_ != nullptr; }
    void reset() {
        if (key_)
            win::RegCloseKey(key_);
        key_ = nullptr;
    }

  private:
    win::HKEY key_ = nullptr;
};

// Opens a subkey for reading.
win::LONG OpenForReading(win::HKEY parent, const char* subKey, KeyHolder* key);
// The name of subkey `index` (at most kTextSize - 1 characters).
win::LONG SubkeyName(win::HKEY key, uint32_t index, char* name, size_t size);

}  // namespace capture
