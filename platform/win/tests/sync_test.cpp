#include "win/sync.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "win/device_io.h"
#include "win/thread.h"
#include "win_testing/registry_sandbox.h"

namespace {

using namespace win;
using namespace std::chrono_literals;

// Polls until `done` holds or two seconds pass.
template <typename Predicate>
bool Eventually(Predicate done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

TEST(Events, AutoResetWakesExactlyOneWaiterPerSet) {
    UniqueHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    ASSERT_TRUE(event);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event.get(), 5000) == WAIT_OBJECT_0)
                ++woken;
        });
    }
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(SetEvent(event.get()));
    ASSERT_TRUE(Eventually([&] { return woken == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(woken, 1);
    // An event is signalled or not: a second set before a waiter took the first is lost, as in
    // Win32, so each set waits for its waiter.
    SetEvent(event.get());
    ASSERT_TRUE(Eventually([&] { return woken == 2; }));
    SetEvent(event.get());
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 3);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT) << "each set was taken";
}

TEST(Events, ManualResetReleasesEveryWaiterUntilReset) {
    UniqueHandle event(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            if (WaitForSingleObject(event.get(), INFINITE) == WAIT_OBJECT_0)
                ++woken;
        });
    }
    SetEvent(event.get());
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken, 3);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
    ResetEvent(event.get());
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);

    UniqueHandle initiallySet(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(initiallySet.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(initiallySet.get(), 0), WAIT_TIMEOUT);
}

TEST(Events, WaitTimesOutAndRefusesWhatCannotBeWaitedOn) {
    win_testing::RegistrySandbox sandbox;  // the mutex's lock file lives beside the registry
    UniqueHandle event(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(event.get(), 30), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    UniqueHandle mutex(CreateMutex(nullptr, TRUE, ("tw-wait-" + std::to_string(getpid())).c_str()));
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(mutex.get())) << "a mutex is not an event";
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST(Threads, HandleIsSignalledWhenTheThreadEnds) {
    UniqueHandle release(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    struct Context {
        HANDLE release;
        std::atomic<DWORD> seenId{0};
    } context{release.get()};
    DWORD threadId = 0;
    UniqueHandle thread(CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* context = static_cast<Context*>(parameter);
            context->seenId = GetCurrentThreadId();
            WaitForSingleObject(context->release, INFINITE);
            return 7;
        },
        &context, 0, &threadId));
    ASSERT_TRUE(thread);
    EXPECT_TRUE(SetThreadPriority(thread.get(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_HIGHEST);

    DWORD exitCode = 0;
    EXPECT_EQ(WaitForSingleObject(thread.get(), 20), WAIT_TIMEOUT);
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
    EXPECT_EQ(exitCode, STILL_ACTIVE);

    SetEvent(release.get());
    EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &exitCode));
    EXPECT_EQ(exitCode, 7u);
    EXPECT_EQ(context.seenId, threadId);
    EXPECT_NE(GetCurrentThreadId(), threadId);

    // Closing the handle of a running thread leaves the thread alone.
    std::atomic<bool> ran{false};
    CloseHandle(StartThread([&] {
        std::this_thread::sleep_for(20ms);
        ran = true;
        return DWORD{0};
    }));
    EXPECT_TRUE(Eventually([&] { return ran.load(); }));
}

int NiceOf(pid_t task) {
    return getpriority(PRIO_PROCESS, static_cast<id_t>(task));
}

TEST(Threads, APriorityIsTheNiceValueOfThatThreadAlone) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root (to lower a nice value)";
    const pid_t self = gettid();
    const int own = NiceOf(self);
    UniqueHandle release(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<pid_t> task{0};
    UniqueHandle thread(StartThread([&] {
        task = gettid();
        WaitForSingleObject(release.get(), INFINITE);
        return DWORD{0};
    }));
    ASSERT_TRUE(thread);
    // Likely before the thread runs: it takes the priority on when it starts.
    ASSERT_TRUE(SetThreadPriority(thread.get(), THREAD_PRIORITY_HIGHEST));
    ASSERT_TRUE(Eventually([&] { return task.load() != 0; }));
    EXPECT_EQ(NiceOf(task), std::max(own - 10, -20));
    EXPECT_EQ(NiceOf(self), own);
    const struct {
        int priority;
        int nice;
    } steps[] = {{THREAD_PRIORITY_TIME_CRITICAL, own - 20},
                 {THREAD_PRIORITY_ABOVE_NORMAL, own - 5},
                 {THREAD_PRIORITY_NORMAL, own}};
    for (const auto& step : steps) {
        ASSERT_TRUE(SetThreadPriority(thread.get(), step.priority));
        EXPECT_EQ(NiceOf(task), std::clamp(step.nice, -20, 19)) << step.priority;
        EXPECT_EQ(GetThreadPriority(thread.get()), step.priority);
    }
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(NiceOf(self), std::max(own - 10, -20));
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(NiceOf(self), own);
    EXPECT_FALSE(SetThreadPriority(thread.get(), 7));
    SetEvent(release.get());
    EXPECT_EQ(WaitForSingleObject(thread.get(), INFINITE), WAIT_OBJECT_0);
}

TEST(NamedMutex, SecondHolderHearsAlreadyExists) {
    win_testing::RegistrySandbox registry;  // where the lock lives
    const std::string name = "tw-single-" + std::to_string(getpid());
    SetLastError(ERROR_MORE_DATA);
    UniqueHandle first(CreateMutex(nullptr, TRUE, name.c_str()));
    ASSERT_TRUE(first);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    UniqueHandle second(CreateMutex(nullptr, TRUE, name.c_str()));
    ASSERT_TRUE(second) << "the existing mutex is still handed out";
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    second.reset();
    first.reset();

    UniqueHandle again(CreateMutex(nullptr, TRUE, name.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the name is free once its holder closed it";

    for (const char* bad : {"", "a/b", "a\\b", ".."}) {
        EXPECT_EQ(CreateMutex(nullptr, TRUE, bad), nullptr) << bad;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME) << bad;
    }
}

TEST(CriticalSection, ReentersOnItsThreadAndExcludesOthers) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    {
        CriticalSectionLock again(section);
        bool otherGotIt = true;
        std::thread([&] { otherGotIt = TryEnterCriticalSection(&section); }).join();
        EXPECT_FALSE(otherGotIt);
    }
    LeaveCriticalSection(&section);
    bool otherGotIt = false;
    std::thread([&] {
        otherGotIt = TryEnterCriticalSection(&section);
        if (otherGotIt)
            LeaveCriticalSection(&section);
    }).join();
    EXPECT_TRUE(otherGotIt);
    DeleteCriticalSection(&section);
}

// A device with input while its pipe holds bytes; `tells` false: one that cannot say.
class PipeFile : public DeviceFile {
  public:
    PipeFile(int readEnd, bool tells) : readEnd_(readEnd), tells_(tells) {}
    DWORD waitInput(int wakeFd, DWORD milliseconds) override {
        if (!tells_)
            return DeviceFile::waitInput(wakeFd, milliseconds);
        pollfd fds[] = {{readEnd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        poll(fds, 2, static_cast<int>(milliseconds));
        return fds[0].revents ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    }

  private:
    int readEnd_;
    bool tells_;
};

class PipeDevice : public Device {
  public:
    PipeDevice(int readEnd, bool tells) : readEnd_(readEnd), tells_(tells) {}
    std::shared_ptr<DeviceFile> open(DWORD, DWORD, DWORD, DWORD, DWORD*) override {
        return std::make_shared<PipeFile>(readEnd_, tells_);
    }

  private:
    int readEnd_;
    bool tells_;
};

class EventOrInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(pipe_), 0);
        ASSERT_EQ(CreateDeviceName("PipeTells", std::make_shared<PipeDevice>(pipe_[0], true)),
                  ERROR_SUCCESS);
        ASSERT_EQ(CreateDeviceName("PipeMute", std::make_shared<PipeDevice>(pipe_[0], false)),
                  ERROR_SUCCESS);
        device_.reset(Open("PipeTells"));
        mute_.reset(Open("PipeMute"));
        event_.reset(CreateEvent(nullptr, FALSE, FALSE, nullptr));
        ASSERT_NE(device_.get(), INVALID_HANDLE_VALUE);
        ASSERT_NE(mute_.get(), INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        device_.reset();
        mute_.reset();
        DeleteDeviceName("PipeTells");
        DeleteDeviceName("PipeMute");
        close(pipe_[0]);
        close(pipe_[1]);
    }
    static HANDLE Open(const char* name) {
        const std::string path = std::string("\\\\.\\") + name;
        return CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    void GiveInput() { ASSERT_EQ(write(pipe_[1], "x", 1), 1); }

    int pipe_[2] = {-1, -1};
    UniqueHandle device_, mute_, event_;
};

TEST_F(EventOrInput, EndsOnTheEventOnInputOrAtItsTime) {
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 20), WAIT_TIMEOUT);

    SetEvent(event_.get());
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 5000), WAIT_OBJECT_0);
    // The auto-reset event was taken.
    EXPECT_EQ(WaitForSingleObject(event_.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));

    GiveInput();
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 5000), WAIT_OBJECT_0 + 1);
    // The event comes first when both are there.
    SetEvent(event_.get());
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 5000), WAIT_OBJECT_0);
}

TEST_F(EventOrInput, AnEventSetDuringTheWaitEndsIt) {
    std::thread setter([&] {
        std::this_thread::sleep_for(20ms);
        SetEvent(event_.get());
    });
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 60000), WAIT_OBJECT_0);
    setter.join();
    // A wait after it is not woken by what the set left behind.
    EXPECT_EQ(WaitForEventOrInput(event_.get(), device_.get(), 20), WAIT_TIMEOUT);
}

TEST_F(EventOrInput, FailsForHandlesOfTheWrongKindAndDevicesThatCannotTell) {
    EXPECT_EQ(WaitForEventOrInput(event_.get(), mute_.get(), 5000), WAIT_FAILED);
    EXPECT_EQ(WaitForEventOrInput(device_.get(), device_.get(), 5000), WAIT_FAILED);
    EXPECT_EQ(WaitForEventOrInput(event_.get(), event_.get(), 5000), WAIT_FAILED);
}

}  // namespace
