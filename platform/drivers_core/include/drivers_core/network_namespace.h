#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>

#include "drivers_core/unique_fd.h"

namespace drivers {

// The network namespace in which interfaces were found. Looking an interface up by name and
// opening its sockets happen in it, whichever thread asks later.
class NetworkNamespace {
  public:
    // The calling thread's; nullptr when it cannot be held.
    static std::shared_ptr<const NetworkNamespace> Current();

    // Runs `work` in this namespace: on the calling thread when it is there already, else on a
    // short-lived thread that enters it (sockets made there stay in it). Returns 0, or the error
    // that kept it from entering (then `work` is not run). Packet sockets from the rights keeper
    // belong to the namespace the program started in, whatever namespace the asking thread is
    // in: that holds because the program lists its adapters in that namespace alone (the start
    // thread's, which never enters another); only tests enter others, and they have no keeper.
    int run(const std::function<void()>& work) const;
    // A datagram socket made in the namespace, for asking about its interfaces from any thread
    // without entering it; -1 when none could be had.
    int interfaceControl() const { return control_.get(); }
    bool same(const NetworkNamespace& other) const {
        return device_ == other.device_ && inode_ == other.inode_;
    }

  private:
    NetworkNamespace(UniqueFd fd, dev_t device, ino_t inode);
    bool holdsCallingThread() const;

    UniqueFd fd_;
    UniqueFd control_;
    dev_t device_;
    ino_t inode_;
};

}  // namespace drivers
