#pragma once

#include <sys/stat.h>

#include <string>

#include "win/file_access.h"

// The walk behind OpenFolder and OpenFolderOf, with what the registry and the lock need besides.
namespace win::walk {

struct Rules {
    // Folders missing on the way are made: with 0777 less the umask (0755 under rootsAlone), the
    // last of a folder walk with exactly `lastMode`.
    bool make = false;
    mode_t lastMode = 0700;
    // Run as root: every folder entered is root's, and none but root may change what it holds
    // (in a sticky folder others cannot touch root's entries), and every link is root's.
    // Refused with EACCES.
    bool rootsAlone = false;
};

// Whether root may take what lies in `folder` as its own (the rootsAlone rule).
bool OnlyRootMayChange(const struct stat& folder);

// Whether a folder or file is root's and none but root may write it.
bool RootsAlone(const struct stat& info);

// Whether `path` names a folder that is root's alone, reached through root's folders and links
// only, so that what root makes in it no one else can have made or moved: 0, ENOENT when it is
// missing (every folder before it is root's, maybe shared as /tmp is), else why not (EACCES...).
int CheckRootsFolder(const std::string& path);

// OpenFolder and OpenFolderOf (`name` null for a folder walk) under `rules`.
int Walk(const FolderHandle& start, const std::string& path, const Rules& rules,
         FolderHandle& folder, std::string* name);

}  // namespace win::walk
