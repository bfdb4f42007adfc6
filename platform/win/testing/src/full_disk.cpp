#include "win_testing/full_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace win_testing {

FullDisk::FullDisk() {
    ownNamespace_ = ::open("/proc/thread-self/ns/mnt", O_RDONLY | O_CLOEXEC);
    if (ownNamespace_ < 0)
        throw std::runtime_error("no mount namespace to go back to");
    // Private from the start, so that the mount never reaches the namespace left behind.
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tw-full-disk", path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0) {
        const int error = errno;
        ::setns(ownNamespace_, CLONE_NEWNS);
        ::close(ownNamespace_);
        throw std::runtime_error("cannot mount a small tmpfs: " + std::to_string(error));
    }
}

FullDisk::~FullDisk() {
    ::umount2(path().c_str(), MNT_DETACH);
    ::setns(ownNamespace_, CLONE_NEWNS);
    ::close(ownNamespace_);
}

void FullDisk::Fill() const {
    const std::string filler = (path() / ".filler").string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot make the filler");
    const std::vector<char> block(4096, 'f');
    ssize_t wrote = 0;
    do {
        wrote = ::write(fd, block.data(), block.size());
    } while (wrote > 0 || (wrote < 0 && errno == EINTR));
    const int error = errno;
    ::close(fd);
    if (error != ENOSPC)
        throw std::runtime_error("the filler ended before the disk was full");
}

}  // namespace win_testing
