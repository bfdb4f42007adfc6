#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "capture/driver_interface.h"
#include "drivers/adapter.h"
#include "drivers/testing.h"
#include "drivers_testing/stand_in_machine.h"

// What the tests of the three capture libraries share. Each test program links one of them, so
// the Driver* calls here are that library's own.
namespace capture_testing {

// A broadcast frame from `source` of `length` bytes; the bytes after the addresses are filler.
inline std::vector<uint8_t> Frame(size_t length, const drivers::StationAddress& source) {
    std::vector<uint8_t> frame(length, 0x42);
    std::memset(frame.data(), 0xFF, 6);
    std::memcpy(frame.data() + 6, source.data(), 6);
    return frame;
}

// The names of a list of NUL-terminated names that ends with an empty one.
inline std::vector<std::string> Names(const char* buffer) {
    std::vector<std::string> names;
    for (const char* name = buffer; *name; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return names;
}

struct AdapterList {
    int result = -1;
    std::vector<std::string> names;  // only when result is 0
};

// DriverGetAdapterNames into a buffer large enough for any list.
inline AdapterList ListAdapters() {
    char buffer[8192];
    uint32_t length = sizeof(buffer);
    AdapterList list;
    list.result = DriverGetAdapterNames(buffer, &length);
    if (list.result == 0)
        list.names = Names(buffer);
    return list;
}

// DriverGetDriverVersion as major * 100 + minor.
inline void ExpectDriverVersion(AdapterHandleBlock* block, uint32_t expected) {
    uint32_t major = 0, minor = 0;
    ASSERT_EQ(DriverGetDriverVersion(block, &major, &minor), 1);
    EXPECT_EQ(major * 100 + minor, expected);
}

// DriverGetAdapterInfo describes simulated adapter `index` (its address, 100 Mbit/s) by
// `description`.
inline void ExpectAdapterInfo(AdapterHandleBlock* block, const char* description, size_t index) {
    char text[256];
    uint8_t mac[8] = {};
    uint32_t speed = 0;
    ASSERT_EQ(DriverGetAdapterInfo(block, text, mac, &speed), 1);
    EXPECT_STREQ(text, description);
    EXPECT_EQ(0, std::memcmp(mac, drivers::testing::AdapterAddress(index).data(), 6));
    EXPECT_EQ(speed, 1000000u);
}

// The next DriverReadAdapter gives a record of `frame`: its 8-byte stamp and the frame whole.
inline void ReadRecordOf(AdapterHandleBlock* block, const std::vector<uint8_t>& frame,
                         DriverPacketRecord& record) {
    uint32_t got = 0;
    ASSERT_EQ(DriverReadAdapter(block, &record, sizeof(record), &got), 1);
    ASSERT_EQ(got, frame.size() + 8);
    EXPECT_EQ(0, std::memcmp(record.frame, frame.data(), frame.size()));
}

// Twenty times: a reader sits in DriverReadAdapter on the adapter, fed frames of `frameLength`
// bytes through simulated adapter 0, while the adapter is closed. Closing must wait for the
// read in progress, and the reader must come out with a failed read.
inline void CloseWhileReading(const char* adapterName, size_t frameLength) {
    for (int round = 0; round < 20; ++round) {
        AdapterHandleBlock* block = DriverOpenAdapter(drivers_testing::kProductKey, adapterName);
        ASSERT_NE(block, nullptr);
        std::atomic<bool> started{false};
        std::thread reader([&] {
            DriverPacketRecord record;
            uint32_t got = 0;
            started = true;
            while (DriverReadAdapter(block, &record, sizeof(record), &got) == 1)
                drivers::testing::InjectFrame(0, Frame(frameLength, {}));
        });
        while (!started)
            std::this_thread::yield();
        DriverCloseAdapter(block);
        reader.join();
    }
}

}  // namespace capture_testing
