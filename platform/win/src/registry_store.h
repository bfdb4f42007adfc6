#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "registry_tree.h"
#include "win/file_access.h"
#include "win/registry.h"

// The two root keys as files: where they live, loading on first use, atomic saving. Every
// function here expects the caller to hold Mutex().
namespace win::registry {

struct Hive {
    std::string filePath;
    std::shared_ptr<Key> root;  // null when the file could not be read whole
    LONG status = 0;            // why it could not
    bool detached = false;      // set by ResetRegistry: its handles are stale
};

std::mutex& Mutex();

// The hive of a root key, loaded on first use. Null with the status in `status` when the key is
// not a supported root or its file cannot be read whole.
std::shared_ptr<Hive> HiveOf(HKEY root, LONG& status);

// True when this user could replace the hive's file.
bool CanWrite(const Hive& hive);

// Writes the hive's persistent keys to its file through a temporary file and a rename.
LONG Save(const Hive& hive);

void ResetHives();
// The folder chosen for the registry (one that others could have written is refused).
std::string Folder();
// That folder held open, made (0700) when missing: where the registry's lock lives. 0 or an
// errno.
int HeldFolder(FolderHandle& folder);
std::string FileName(HKEY root);

}  // namespace win::registry
