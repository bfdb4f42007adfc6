#include "drivers_core/network_namespace.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>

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

NetworkNamespace::NetworkNamespace(UniqueFd fd, dev_t device, ino_t inode)
    : fd_(std::move(fd)), device_(device), inode_(inode) {}

bool NetworkNamespace::holdsCallingThread() const {
    struct stat status {};
    return stat(kThreadNamespace, &status) == 0 && status.st_dev == device_ &&
           status.st_ino == inode_;
}

void NetworkNamespace::run(const std::function<void()>& work) const {
    if (holdsCallingThread()) {
        work();
        return;
    }
    // Entering a namespace changes only the thread that enters, so a thread of its own does it.
    std::thread([&] {
        if (setns(fd_.get(), CLONE_NEWNET) == 0)
            work();
    }).join();
}

}  // namespace drivers
