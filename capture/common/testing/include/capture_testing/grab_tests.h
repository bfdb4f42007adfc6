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
