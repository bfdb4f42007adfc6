#include "win_testing/fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace win_testing {

Fifo::Fifo(std::filesystem::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    unblocker_ = std::thread([this] {
        while (!stop_) {
            // Succeeds only while a reader has the pipe open.
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

Fifo::~Fifo() {
    stop_ = true;
    unblocker_.join();
    ::unlink(path_.c_str());
}

}  // namespace win_testing
