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
    // The same for whoever runs: every folder entered is this user's or root's, none but they
    // may change what it holds, and every link is theirs. Run as root, rootsAlone.
    bool usersAlone = false;
};

// Whether root may take what lies in `folder` as its own (the rootsAlone rule).
bool OnlyRootMayChange(const struct stat& folder);
// Whether `user` may take what lies in `folder` as their own: none but they and root may change
// it (the usersAlone rule).
bool OnlyUserAndRootMayChange(const struct stat& folder, uid_t user);

// Whether a folder or file is this user's and none but they may write it.
bool UsersAlone(const struct stat& info);

// Whether `path` names a folder that is root's alone, reached through root's folders and links
// only, so that what root makes in it no one else can have made or moved: 0, ENOENT when it is
// missing (every folder before it is root's, maybe shared as /tmp is), else why not (EACCES...).
int CheckRootsFolder(const std::string& path);

// OpenFolder and OpenFolderOf (`name` null for a folder walk) under `rules`.
int Walk(const FolderHandle& start, const std::string& path, const Rules& rules,
         FolderHandle& folder, std::string* name);

}  // namespace win::walk
