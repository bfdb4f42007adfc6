#include "drivers_core/receiver_spares.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace drivers {
namespace {

using namespace std::chrono_literals;

// Receivers without a ring: an eventfd each, remembered with the RcvBuf it was made for.
class FakeMaker {
  public:
    explicit FakeMaker(bool fails = false) : fails_(fails) {}
    ReceiverMaker maker() {
        return [this](uint32_t rcvBufUnits) -> std::optional<UnboundReceiver> {
            ++calls_;
            if (fails_)
                return std::nullopt;
            UnboundReceiver made{UniqueFd(eventfd(0, EFD_CLOEXEC)), nullptr};
            std::lock_guard lock(mutex_);
            madeFor_[made.fd.get()] = rcvBufUnits;
            return made;
        };
    }
    uint32_t madeFor(int fd) {
        std::lock_guard lock(mutex_);
        return madeFor_.at(fd);
    }
    int calls() const { return calls_.load(); }

  private:
    bool fails_;
    std::atomic<int> calls_{0};
    std::mutex mutex_;
    std::map<int, uint32_t> madeFor_;
};

SpareLimits Limits(std::chrono::milliseconds idle = std::chrono::hours(1)) {
    SpareLimits limits;
    limits.makers = 2;
    limits.mostSpares = 3;
    limits.burstOpens = 2;
    limits.burstGap = std::chrono::hours(1);
    limits.idle = idle;
    return limits;
}

template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

ReceiverKind Kind(uint32_t rcvBufUnits) {
    return {NetworkNamespace::Current(), rcvBufUnits};
}

TEST(ReceiverSpares, AnOpenAloneMakesNoneABurstTakesReceiversMadeAheadForItsKind) {
    FakeMaker fake;
    ReceiverSpares spares(fake.maker(), Limits());
    EXPECT_FALSE(spares.take(Kind(100)));
    EXPECT_EQ(fake.calls(), 0);
    EXPECT_FALSE(spares.take(Kind(100))) << "the second open begins the burst";
    ASSERT_TRUE(WaitUntil([&] { return spares.ready() == 3; }));
    for (int i = 0; i < 3; ++i) {
        std::optional<UnboundReceiver> taken = spares.take(Kind(100));
        ASSERT_TRUE(taken) << "open " << i;
        EXPECT_EQ(fake.madeFor(taken->fd.get()), 100u);
    }
    ASSERT_TRUE(WaitUntil([&] { return spares.ready() == 3; })) << "each taken is replaced";

    // A new RcvBuf: the old kind's spares are released, never handed out.
    EXPECT_FALSE(spares.take(Kind(200)));
    ASSERT_TRUE(WaitUntil([&] { return spares.ready() == 3; }));
    std::optional<UnboundReceiver> taken = spares.take(Kind(200));
    ASSERT_TRUE(taken);
    EXPECT_EQ(fake.madeFor(taken->fd.get()), 200u);
}

TEST(ReceiverSpares, TheLastOfABurstAreReleasedOnceOpensStop) {
    FakeMaker fake;
    ReceiverSpares spares(fake.maker(), Limits(30ms));
    spares.take(Kind(100));
    spares.take(Kind(100));
    ASSERT_TRUE(WaitUntil([&] { return spares.ready() > 0; }));
    EXPECT_TRUE(WaitUntil([&] { return spares.ready() == 0; }));
}

TEST(ReceiverSpares, NoneWhenMakingFailsOrTheNamespaceIsUnknown) {
    FakeMaker failing(true);
    ReceiverSpares spares(failing.maker(), Limits());
    spares.take(Kind(100));
    spares.take(Kind(100));
    ASSERT_TRUE(WaitUntil([&] { return failing.calls() > 0; }));
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(spares.take(Kind(100)));
    EXPECT_LE(failing.calls(), 2) << "a failure ends the making of the burst";

    // Without its namespace a receiver could be bound to another namespace's interface.
    FakeMaker fake;
    ReceiverSpares nowhere(fake.maker(), Limits());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(nowhere.take({nullptr, 100}));
    EXPECT_EQ(fake.calls(), 0);
}

}  // namespace
}  // namespace drivers
