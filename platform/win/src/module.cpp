#include "win/module.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "self_path.h"
#include "win/handle.h"
#include "win/path.h"

namespace win {
namespace {

class Module : public KernelObject {
  public:
    explicit Module(void* library) : library_(library) {}
    ~Module() override { dlclose(library_); }
    void* library() const { return library_; }

  private:
    void* library_;
};

struct ProgramFolderOverride {
    std::mutex lock;
    std::filesystem::path folder;
};

ProgramFolderOverride& Override() {
    static ProgramFolderOverride instance;
    return instance;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

bool IsSystemKernel(std::string_view fileName) {
    auto name = NativePath(fileName).filename().string();
    return EndsWithIgnoringCase(name, "kernel32.dll") && name.size() == 12;
}

std::vector<std::filesystem::path> Candidates(const std::string& name) {
    std::filesystem::path path(name);
    if (path.has_parent_path())
        return {path};
    std::vector<std::filesystem::path> candidates;
    for (const auto& folder : {ProgramPath().parent_path(), ThisLibraryPath().parent_path()}) {
        if (!folder.empty())
            candidates.push_back(folder / path);
    }
    candidates.push_back(path);  // the dynamic loader's own search
    return candidates;
}

void* Open(const std::filesystem::path& candidate) {
    void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library && candidate.has_parent_path()) {
        std::error_code error;
        // The file is there but does not load (a missing symbol, say): worth telling.
        if (std::filesystem::exists(candidate, error)) {
            std::fprintf(stderr, "LoadLibrary: %s\n", dlerror());
        }
    }
    return library;
}

// dlsym also finds what the library's own dependencies export; GetProcAddress answers only
// for the library's own exports.
bool DefinedIn(void* library, void* symbol) {
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return false;
    if (dladdr(symbol, &info) == 0 || !info.dli_fname || !map->l_name)
        return false;
    return std::strcmp(info.dli_fname, map->l_name) == 0;
}

}  // namespace

std::string SharedObjectName(std::string_view fileName) {
    std::filesystem::path path = NativePath(fileName);
    std::string name = path.filename().string();
    if (EndsWithIgnoringCase(name, ".dll")) {
        name = "lib" + name.substr(0, name.size() - 4) + ".so";
    } else if (!name.empty() && name.find('.') == std::string::npos) {
        name = "lib" + name + ".so";
    }
    return (path.parent_path() / name).string();
}

std::filesystem::path ProgramFolder() {
    {
        std::lock_guard guard(Override().lock);
        if (!Override().folder.empty())
            return Override().folder;
    }
    return ProgramPath().parent_path();
}

void SetProgramFolderForTest(std::filesystem::path folder) {
    std::lock_guard guard(Override().lock);
    Override().folder = std::move(folder);
}

HMODULE LoadLibrary(const char* fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    try {
        std::vector<std::filesystem::path> candidates;
        if (IsSystemKernel(fileName)) {
            candidates.push_back(ThisLibraryPath());
        } else {
            candidates = Candidates(SharedObjectName(fileName));
        }
        for (const auto& candidate : candidates) {
            void* library = Open(candidate);
            if (!library)
                continue;
            std::shared_ptr<Module> module;
            try {
                module = std::make_shared<Module>(library);
            } catch (...) {
                dlclose(library);
                throw;
            }
            return reinterpret_cast<HMODULE>(AddHandle(std::move(module)));
        }
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

FARPROC GetProcAddress(HMODULE handle, const char* procName) {
    auto module = LookupHandleAs<Module>(reinterpret_cast<HANDLE>(handle));
    if (!module)
        return nullptr;
    if (!procName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* symbol = dlsym(module->library(), procName);
    if (!symbol || !DefinedIn(module->library(), symbol)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE handle) {
    auto h = reinterpret_cast<HANDLE>(handle);
    if (!LookupHandleAs<Module>(h))
        return FALSE;
    return CloseHandle(h);
}

}  // namespace win
