#include "win_testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace win_testing {
namespace {

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args,
                           const std::vector<std::string>& environment,
                           const std::function<bool()>& inChild) {
    std::vector<char*> argv = Pointers(args), envp = Pointers(environment);
    int out[2], err[2];
    if (args.empty() || ::pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        throw std::runtime_error("pipe failed");
    }
    child_ = ::fork();
    if (child_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (inChild && !inChild())
            ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
    if (child_ < 0) {
        ::close(outFd_);
        ::close(errFd_);
        throw std::runtime_error("fork failed");
    }
}

ChildProcess::~ChildProcess() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    for (int fd : {outFd_, errFd_})
        if (fd >= 0)
            ::close(fd);
}

bool ChildProcess::ReadSome(int milliseconds) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (outFd_ < 0 && errFd_ < 0)
        return false;
    if (::poll(fds, 2, milliseconds) <= 0)
        return true;
    int* ends[2] = {&outFd_, &errFd_};
    std::string* texts[2] = {&out_, &err_};
    for (int at = 0; at < 2; ++at) {
        if (*ends[at] < 0 || fds[at].revents == 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(*ends[at], buffer, sizeof buffer);
        if (got > 0) {
            texts[at]->append(buffer, static_cast<size_t>(got));
        } else {
            ::close(*ends[at]);
            *ends[at] = -1;
        }
    }
    return true;
}

bool ChildProcess::WaitForOutput(const std::string& text, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (out_.find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline || !ReadSome(100) || outFd_ < 0)
            return out_.find(text) != std::string::npos;
    }
    return true;
}

void ChildProcess::Signal(int signal) const {
    if (child_ > 0)
        ::kill(child_, signal);
}

int ChildProcess::Finish() {
    while (ReadSome(1000)) {
    }
    if (child_ > 0) {
        int status = 0;
        if (::waitpid(child_, &status, 0) == child_ && WIFEXITED(status))
            status_ = WEXITSTATUS(status);
        child_ = -1;
    }
    return status_;
}

}  // namespace win_testing
