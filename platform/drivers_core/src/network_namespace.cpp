#include "drivers_core/network_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>

namespace drivers {

namespace {

constexpr char kThreadNamespace[] = "/proc/thread-self/ns/net";

}  // namespace

std::shared_ptr<const NetworkNamespace> NetworkNamespace::Current() {
    UniqueFd fd(open(kThreadNamespace, O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!fd || fstat(fd.get(), &status) != 0)
        return nullptr;
    return std::shared_ptr<const NetworkNamespace>(
        new NetworkNamespace(std::move(fd), status.st_dev, status.st_ino));
}

// Made on the calling thread, the control socket belongs to the namespace held.
NetworkNamespace::NetworkNamespace(UniqueFd fd, dev_t device, ino_t inode)
    : fd_(std::move(fd)),
      control_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)),
      device_(device),
      inode_(inode) {}

bool NetworkNamespace::holdsCallingThread() const {
    struct stat status {};
    return stat(kThreadNamespace, &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

int NetworkNamespace::run(const std::function<void()>& work) const {
    if (holdsCallingThread()) {
        work();
        return 0;
    }
    // Entering a namespace changes only the thread that enters, so a thread of its own does it.
    int error = 0;
    std::thread([&] {
        if (setns(fd_.get(), CLONE_NEWNET) == 0)
            work();
        else
            error = errno;
    }).join();
    return error;
}

}  // namespace drivers
