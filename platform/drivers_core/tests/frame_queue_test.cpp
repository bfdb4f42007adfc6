#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "drivers_core/frame_queue.h"
#include "drivers_core/simulated_segment.h"

namespace drivers {
namespace {

// A frame whose first four bytes number it and whose other bytes follow from the number.
std::vector<uint8_t> Numbered(uint32_t number, size_t length) {
    std::vector<uint8_t> frame(length);
    for (size_t i = 0; i < length; ++i)
        frame[i] = static_cast<uint8_t>(number * 7 + i);
    if (length)
        std::memcpy(frame.data(), &number, std::min<size_t>(4, length));
    return frame;
}

uint32_t NumberOf(const uint8_t* frame) {
    uint32_t number = 0;
    std::memcpy(&number, frame, sizeof number);
    return number;
}

FrameStamp StampFor(uint32_t number) {
    FrameStamp stamp;
    if (number % 2) {
        stamp.raw = true;
        stamp.rawHigh = number;
        stamp.rawLow = ~number;
    } else {
        stamp.unixMicros = int64_t{number} * 1000003;
    }
    return stamp;
}

TEST(FrameQueue, FramesOfEverySizeComeBackInOrderThroughReusedBlocks) {
    // Far more bytes than the buffer holds pass through it, half a buffer at a time.
    FrameQueue queue(200 * 1024);
    const size_t lengths[] = {0, 1, 7, 8, 60, 64, 333, 1514, 9000, 65000, 70000};
    std::vector<uint8_t> buffer(80000);
    uint32_t next = 0, expected = 0;
    for (int round = 0; round < 40; ++round) {
        size_t queued = 0;
        while (queued < 100 * 1024) {
            const size_t length = lengths[next % std::size(lengths)];
            ASSERT_TRUE(queue.push(Numbered(next, length), StampFor(next)));
            queued += length + 8;
            ++next;
        }
        while (auto frame = queue.pop(buffer.data(), buffer.size())) {
            const size_t length = lengths[expected % std::size(lengths)];
            ASSERT_EQ(frame->length, length);
            ASSERT_EQ(frame->copied, length);
            const auto want = Numbered(expected, length);
            ASSERT_TRUE(std::equal(want.begin(), want.end(), buffer.begin())) << expected;
            const FrameStamp stamp = StampFor(expected);
            EXPECT_EQ(frame->stamp.raw, stamp.raw);
            EXPECT_EQ(frame->stamp.rawHigh, stamp.rawHigh);
            EXPECT_EQ(frame->stamp.rawLow, stamp.rawLow);
            EXPECT_EQ(frame->stamp.unixMicros, stamp.unixMicros);
            ++expected;
        }
        ASSERT_EQ(expected, next);
    }
    const auto use = queue.use();
    EXPECT_EQ(use.heldBytes, 0u);
    EXPECT_EQ(use.lost, 0u);
    EXPECT_GE(use.peakBytes, 100u * 1024);
    EXPECT_LE(use.peakBytes, 200u * 1024);
}

TEST(FrameQueue, ShortBufferGetsTheStartOfTheFrame) {
    FrameQueue queue(4 * 1024);
    ASSERT_TRUE(queue.push(Numbered(5, 1000), {}));
    uint8_t small[10] = {};
    auto frame = queue.pop(small, sizeof small);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->length, 1000u);
    EXPECT_EQ(frame->copied, 10u);
    EXPECT_EQ(NumberOf(small), 5u);
    EXPECT_EQ(queue.use().heldBytes, 0u);
    EXPECT_FALSE(queue.pop(small, sizeof small));
}

// A writer on one thread, the reader on another: nothing is read twice, out of order or changed,
// and every frame is either read or counted lost.
TEST(SimulatedSegment, ConcurrentDeliveryAndReadsKeepOrderAndAccountForEveryFrame) {
    constexpr uint32_t kFrames = 200000;
    auto segment = SimulatedSegment::Create(1);
    auto adapter = segment->adapters()[0];
    auto port = adapter->open(64);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint32_t n = 0; n < kFrames; ++n)
            adapter->deliver(Numbered(n, 60 + n % 200), StampFor(n));
        done = true;
    });
    std::thread counters([&] {
        while (!done) {
            port->counters();
            std::this_thread::yield();
        }
    });
    std::vector<uint8_t> buffer(2000);
    uint32_t read = 0;
    int64_t last = -1;
    for (;;) {
        const bool finished = done;
        auto frame = port->receive(buffer.data(), buffer.size());
        if (!frame) {
            if (finished)
                break;
            continue;
        }
        const uint32_t number = NumberOf(buffer.data());
        ASSERT_GT(int64_t{number}, last);
        ASSERT_EQ(frame->length, 60 + number % 200);
        const auto want = Numbered(number, frame->length);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), buffer.begin()));
        ASSERT_EQ(frame->stamp.raw, number % 2 == 1);
        last = number;
        ++read;
    }
    writer.join();
    counters.join();
    const auto counted = port->counters();
    EXPECT_EQ(read + counted.packetLoss, kFrames);
    EXPECT_EQ(counted.bufferUsed, 0u);
    EXPECT_LE(counted.bufferPeak, 64u);
}

TEST(SimulatedSegment, TwoReadersOfOnePortShareItsFramesEachOnce) {
    constexpr uint32_t kFrames = 100000;
    auto segment = SimulatedSegment::Create(1);
    auto adapter = segment->adapters()[0];
    auto port = adapter->open(30000);
    for (uint32_t n = 0; n < kFrames; ++n)
        adapter->deliver(Numbered(n, 64), {});
    std::vector<std::vector<uint32_t>> seen(2);
    auto reader = [&](std::vector<uint32_t>& numbers) {
        std::vector<uint8_t> buffer(100);
        while (port->receive(buffer.data(), buffer.size()))
            numbers.push_back(NumberOf(buffer.data()));
    };
    std::thread first(reader, std::ref(seen[0]));
    std::thread second(reader, std::ref(seen[1]));
    first.join();
    second.join();
    std::vector<bool> got(kFrames, false);
    for (const auto& numbers : seen) {
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        for (uint32_t number : numbers) {
            ASSERT_LT(number, kFrames);
            EXPECT_FALSE(got[number]) << number;
            got[number] = true;
        }
    }
    EXPECT_EQ(seen[0].size() + seen[1].size(), kFrames);
    EXPECT_EQ(port->counters().packetLoss, 0u);
}

}  // namespace
}  // namespace drivers
