// A fuzzed registry file, put in a scratch registry folder as the current user's root key and
// read through the registry calls: every key and value walked, a value added and deleted again
// (each change saves the file), the file read anew after each. Input: the file.
// Besides the sanitizers' findings it checks that a refused file stays refused and untouched,
// that every key name and depth read is within the registry's limits, that every key and value
// is reachable by its own name, that subkeys come in case-insensitive name order and values with
// distinct names, and that saving and reading again changes nothing but the value added.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "win/error.h"
#include "win/registry.h"
#include "win_testing/registry_sandbox.h"

namespace {

using win::DWORD;
using win::HKEY;
using win::LONG;

const HKEY kRoot = win::HKEY_CURRENT_USER;
constexpr size_t kMaxKeyName = 255;
constexpr size_t kMaxKeyDepth = 512;

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<uint8_t> data;
    bool operator==(const Value&) const = default;
};

struct KeyRead {
    std::string path;
    std::vector<Value> values;
    bool operator==(const KeyRead&) const = default;
};

// Every key read, parents before children, each key's subkeys in enumeration order.
using Tree = std::vector<KeyRead>;

win_testing::RegistrySandbox& Sandbox() {
    static win_testing::RegistrySandbox sandbox;
    return sandbox;
}

class Handle {
  public:
    Handle() = default;
    ~Handle() {
        if (key_)
            win::RegCloseKey(key_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

// Standard error goes nowhere while a damaged file is reported there, once for every input.
class QuietStderr {
  public:
    QuietStderr() : saved_(::dup(2)) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 2);
            ::close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ >= 0) {
            ::dup2(saved_, 2);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_;
};

std::string Folded(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool Is(LONG status, DWORD error) {
    return static_cast<DWORD>(status) == error;
}

std::vector<uint8_t> FileNow() {
    return fuzz::ReadFile(Sandbox().file(kRoot));
}

// The values of `key` in order, each checked against what a query by its name answers.
std::vector<Value> ReadValues(HKEY key, size_t longestName) {
    std::vector<Value> values;
    std::vector<char> name(longestName + 1);
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size()), type = 0, dataSize = 0;
        const LONG status = win::RegEnumValue(key, index, name.data(), &nameSize, nullptr, &type,
                                              nullptr, &dataSize);
        if (Is(status, win::ERROR_NO_MORE_ITEMS))
            return values;
        FUZZ_CHECK(Is(status, win::ERROR_SUCCESS), "a value cannot be enumerated");
        Value value{std::string(name.data(), nameSize), type, std::vector<uint8_t>(dataSize)};
        FUZZ_CHECK(std::strlen(value.name.c_str()) == value.name.size(),
                   "a value name no call can spell");
        for (const Value& earlier : values)
            FUZZ_CHECK(Folded(earlier.name) != Folded(value.name), "a value name twice");

        DWORD queriedType = 0, queriedSize = dataSize;
        FUZZ_CHECK(Is(win::RegQueryValueEx(key, value.name.c_str(), nullptr, &queriedType,
                                           value.data.data(), &queriedSize),
                      win::ERROR_SUCCESS),
                   "a value cannot be queried by its name");
        FUZZ_CHECK(queriedType == type && queriedSize == dataSize, "a query of another value");
        std::vector<uint8_t> enumerated(dataSize);
        nameSize = static_cast<DWORD>(name.size());
        FUZZ_CHECK(Is(win::RegEnumValue(key, index, name.data(), &nameSize, nullptr, &type,
                                        enumerated.data(), &dataSize),
                      win::ERROR_SUCCESS),
                   "a value's data cannot be enumerated");
        FUZZ_CHECK(enumerated == value.data, "enumeration and query give other data");
        values.push_back(std::move(value));
    }
}

// The names of the subkeys of `key`, in the order enumerated.
std::vector<std::string> ReadSubkeys(HKEY key) {
    std::vector<std::string> names;
    char name[kMaxKeyName + 1];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        const LONG status =
            win::RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (Is(status, win::ERROR_NO_MORE_ITEMS))
            return names;
        FUZZ_CHECK(Is(status, win::ERROR_SUCCESS), "a subkey name past the limit");
        const std::string text(name, size);
        FUZZ_CHECK(!text.empty() && std::strlen(text.c_str()) == text.size() &&
                       text.find('\\') == std::string::npos,
                   "a subkey name no path can spell");
        FUZZ_CHECK(names.empty() || Folded(names.back()) < Folded(text),
                   "subkeys out of name order");
        names.push_back(text);
    }
}

// Every key from the root down, each opened by its full path.
Tree ReadTree(size_t longestName) {
    struct Pending {
        std::string path;
        size_t depth;
    };
    Tree tree;
    std::vector<Pending> pending{{"", 0}};
    while (!pending.empty()) {
        const Pending next = std::move(pending.back());
        pending.pop_back();
        FUZZ_CHECK(next.depth <= kMaxKeyDepth, "a key past the depth limit");
        Handle key;
        FUZZ_CHECK(Is(win::RegOpenKeyEx(kRoot, next.path.c_str(), 0, win::KEY_READ, key.out()),
                      win::ERROR_SUCCESS),
                   "a key cannot be opened by its path");
        tree.push_back({next.path, ReadValues(key.get(), longestName)});
        const auto subkeys = ReadSubkeys(key.get());
        for (auto it = subkeys.rbegin(); it != subkeys.rend(); ++it)
            pending.push_back({next.path.empty() ? *it : next.path + '\\' + *it, next.depth + 1});
    }
    return tree;
}

// A refused file stays refused, and no change is written over it.
void CheckRefused(LONG status, const std::vector<uint8_t>& file) {
    FUZZ_CHECK(Is(status, win::ERROR_REGISTRY_CORRUPT) || Is(status, win::ERROR_INVALID_PARAMETER),
               std::to_string(status));
    Handle key;
    const LONG created = win::RegCreateKeyEx(kRoot, "Software", 0, nullptr, 0, win::KEY_ALL_ACCESS,
                                             nullptr, key.out(), nullptr);
    FUZZ_CHECK(created == status, "a refused registry took a change");
    FUZZ_CHECK(FileNow() == file, "a refused file was written over");
}

// Adds a value to the root (a save), reads the file anew, deletes the value (another save) and
// reads it anew: only the added value differs, and then nothing.
void ChangeAndReload(const Tree& first, size_t longestName) {
    std::string probe = "fuzz probe";
    while (std::any_of(first[0].values.begin(), first[0].values.end(),
                       [&](const Value& v) { return Folded(v.name) == Folded(probe); }))
        probe += '+';
    const Value added{probe, win::REG_DWORD, {1, 2, 3, 4}};
    {
        Handle root;
        FUZZ_CHECK(Is(win::RegOpenKeyEx(kRoot, nullptr, 0, win::KEY_SET_VALUE, root.out()),
                      win::ERROR_SUCCESS),
                   "the root cannot be opened for a change");
        FUZZ_CHECK(
            Is(win::RegSetValueEx(root.get(), probe.c_str(), 0, added.type, added.data.data(), 4),
               win::ERROR_SUCCESS),
            "a value cannot be added");
    }
    Sandbox().reload();
    Tree expected = first;
    expected[0].values.push_back(added);
    FUZZ_CHECK(ReadTree(std::max(longestName, probe.size())) == expected,
               "saving changed more than the value added");
    {
        Handle root;
        FUZZ_CHECK(Is(win::RegOpenKeyEx(kRoot, nullptr, 0, win::KEY_SET_VALUE, root.out()),
                      win::ERROR_SUCCESS),
                   "the root cannot be opened for a change");
        FUZZ_CHECK(Is(win::RegDeleteValue(root.get(), probe.c_str()), win::ERROR_SUCCESS),
                   "the value added cannot be deleted");
    }
    Sandbox().reload();
    FUZZ_CHECK(ReadTree(longestName) == first, "saving and reading again changed the keys");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    Sandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzz::WriteFile(Sandbox().file(kRoot), data, size))
        fuzz::Fail("cannot write the input file");
    Sandbox().reload();
    const std::vector<uint8_t> file(data, data + size);

    LONG status;
    {
        Handle root;
        const QuietStderr quiet;
        status = win::RegOpenKeyEx(kRoot, nullptr, 0, win::KEY_READ, root.out());
    }
    if (!Is(status, win::ERROR_SUCCESS)) {
        CheckRefused(status, file);
        return 0;
    }
    // No name read from the file is longer than the file.
    const Tree first = ReadTree(size);
    ChangeAndReload(first, size);
    return 0;
}
