#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "drivers_core/binding.h"
#include "drivers_core/simulated_segment.h"
#include "win/error.h"

namespace drivers {
namespace {

std::vector<uint8_t> Frame(size_t length, uint8_t fill, const StationAddress& source) {
    std::vector<uint8_t> frame(length, fill);
    for (size_t i = 0; i < 6 && i < length; ++i)
        frame[i] = 0xFF;
    for (size_t i = 0; i < 6 && 6 + i < length; ++i)
        frame[6 + i] = source[i];
    return frame;
}

std::vector<uint8_t> Take(AdapterPort& port) {
    std::vector<uint8_t> bytes(2000);
    auto received = port.receive(bytes.data(), bytes.size());
    if (!received)
        return {};
    bytes.resize(received->copied);
    return bytes;
}

TEST(SimulatedSegment, FrameReachesOthersPaddedAndSenderAsWritten) {
    auto segment = SimulatedSegment::Create(3);
    auto& adapters = segment->adapters();
    auto sender = adapters[0]->open(64);
    auto other = adapters[1]->open(64);
    auto third = adapters[2]->open(64);
    const auto frame = Frame(42, 0xAB, adapters[0]->stationAddress());
    ASSERT_TRUE(sender->transmit(frame));

    const auto received = Take(*other);
    ASSERT_EQ(received.size(), 60u);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), received.begin()));
    EXPECT_TRUE(std::all_of(received.begin() + 42, received.end(), [](uint8_t b) { return !b; }));
    EXPECT_EQ(Take(*third).size(), 60u);
    EXPECT_EQ(Take(*sender), frame);
    EXPECT_TRUE(Take(*other).empty());
}

TEST(SimulatedSegment, RefusesFramesLongerThanEthernet) {
    auto segment = SimulatedSegment::Create(2);
    auto port = segment->adapters()[0]->open(64);
    EXPECT_FALSE(port->transmit(std::vector<uint8_t>(1515, 1)));
    EXPECT_FALSE(port->transmit({}));
    EXPECT_TRUE(port->transmit(std::vector<uint8_t>(1514, 1)));
}

TEST(SimulatedSegment, FullReceiveBufferLosesFramesAndCountsUse) {
    auto segment = SimulatedSegment::Create(2);
    auto adapter = segment->adapters()[1];
    auto port = adapter->open(2);  // 2048 bytes
    const auto frame = Frame(1000, 1, {});
    adapter->deliver(frame, {});
    adapter->deliver(frame, {});
    adapter->deliver(frame, {});
    auto counters = port->counters();
    EXPECT_EQ(counters.packetLoss, 1u);
    EXPECT_EQ(counters.bufferUsed, 2u);
    EXPECT_EQ(counters.bufferPeak, 2u);
    EXPECT_EQ(counters.crcErrors, 0u);
    Take(*port);
    Take(*port);
    counters = port->counters();
    EXPECT_EQ(counters.bufferUsed, 0u);
    EXPECT_EQ(counters.bufferPeak, 2u);
    port->resetCounters();
    EXPECT_EQ(port->counters().packetLoss, 0u);
    EXPECT_EQ(port->counters().bufferPeak, 0u);
}

TEST(Binding, RecordHoldsStampThenFrameCutToTheBuffer) {
    auto segment = SimulatedSegment::Create(1);
    auto adapter = segment->adapters()[0];
    Binding binding(adapter, adapter->open(64));
    FrameStamp stamp;
    stamp.raw = true;
    stamp.rawHigh = 0x11223344;
    stamp.rawLow = 0x55667788;
    adapter->deliver(Frame(100, 7, {}), stamp);

    uint8_t record[50] = {};
    size_t length = 0;
    ASSERT_EQ(binding.readRecord(record, sizeof(record), StampForm::AbsoluteDays, &length),
              win::ERROR_SUCCESS);
    EXPECT_EQ(length, sizeof(record));
    EXPECT_EQ(record[0], 0x44);
    EXPECT_EQ(record[3], 0x11);
    EXPECT_EQ(record[4], 0x88);
    EXPECT_EQ(record[8], 0xFF);

    ASSERT_EQ(binding.readRecord(record, sizeof(record), StampForm::AbsoluteDays, &length),
              win::ERROR_SUCCESS);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(binding.readRecord(record, 7, StampForm::AbsoluteDays, &length),
              win::ERROR_INSUFFICIENT_BUFFER);
}

TEST(Binding, CountsLongFramesAndShortFramesOfOtherStations) {
    auto segment = SimulatedSegment::Create(1);
    auto adapter = segment->adapters()[0];
    Binding binding(adapter, adapter->open(64));
    adapter->deliver(Frame(1516, 1, {}), {});
    adapter->deliver(Frame(42, 1, {1, 2, 3, 4, 5, 6}), {});
    adapter->deliver(Frame(42, 1, adapter->stationAddress()), {});
    adapter->deliver(Frame(10, 1, {}), {});
    std::vector<uint8_t> record(2000);
    size_t length = 0;
    for (int i = 0; i < 4; ++i)
        binding.readRecord(record.data(), record.size(), StampForm::AbsoluteDays, &length);

    uint32_t log[16] = {};
    ASSERT_EQ(binding.log(log, 16), win::ERROR_SUCCESS);
    EXPECT_EQ(log[14], 1u);
    EXPECT_EQ(log[15], 2u);
    EXPECT_EQ(log[6], kNotKept);
    ASSERT_EQ(binding.resetLog(), win::ERROR_SUCCESS);
    binding.log(log, 16);
    EXPECT_EQ(log[14], 0u);
    EXPECT_EQ(log[15], 0u);
}

TEST(Binding, CloseWaitsForCallsInProgressThenRefusesThem) {
    auto segment = SimulatedSegment::Create(2);
    auto adapter = segment->adapters()[0];
    for (int round = 0; round < 20; ++round) {
        Binding binding(adapter, adapter->open(64));
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            std::vector<uint8_t> record(1600);
            size_t length = 0;
            while (!stop) {
                binding.write(Frame(60, 1, {}));
                if (binding.readRecord(record.data(), record.size(), StampForm::AbsoluteDays,
                                       &length) == win::ERROR_INVALID_HANDLE)
                    break;
            }
        });
        std::this_thread::yield();
        binding.close();
        stop = true;
        reader.join();
        size_t length = 0;
        uint8_t record[16];
        EXPECT_EQ(binding.readRecord(record, sizeof(record), StampForm::AbsoluteDays, &length),
                  win::ERROR_INVALID_HANDLE);
        EXPECT_EQ(binding.write(Frame(60, 1, {})), win::ERROR_INVALID_HANDLE);
    }
}

}  // namespace
}  // namespace drivers
