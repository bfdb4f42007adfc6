// A fuzzed .fil file read through ReadFilter's open dialog (scripted), then decoded, checked,
// applied to a few frames, saved again with WriteFilter and read back. Input: the file.
// Besides the sanitizers' findings it checks that a short file is refused with the record left
// as it was, that a whole file is taken byte for byte (the user-protocol name cut to its 24
// characters), and that saving then loading gives back the same 8192 bytes.

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "netutil/filter_match.h"
#include "netutil/filter_settings.h"
#include "protodec/classifier.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;
constexpr size_t kNameEnd =
    offsetof(FilterSettings, protocols.userProtocolName) + USER_PROTOCOL_NAME_MAX;

// IPv4 with TCP, ARP, raw IPX and NetBIOS over LLC, headers only: enough to reach every step
// of the match.
const uint8_t kTcpFrame[] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00, 0x66, 0x77, 0x88, 0x99,
                             0xAA, 0x08, 0x00, 0x45, 0x00, 0x00, 0x28, 0x04, 0xD2, 0x00, 0x00,
                             0x40, 0x06, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x0A, 0xC0, 0xA8, 0x01,
                             0x14, 0x04, 0x01, 0x00, 0x50, 0x10, 0x20, 0x30, 0x40, 0x00, 0x00,
                             0x00, 0x00, 0x50, 0x18, 0xFA, 0xF0, 0x00, 0x00, 0x00, 0x00};
const uint8_t kArpFrame[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x66, 0x77, 0x88, 0x99,
                             0xAA, 0x08, 0x06, 0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01,
                             0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xC0, 0xA8, 0x01, 0x0A, 0x00,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0xA8, 0x01, 0x14};
const uint8_t kIpxFrame[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x66, 0x77, 0x88, 0x99,
                             0xAA, 0x00, 0x1E, 0xFF, 0xFF, 0x00, 0x1E, 0x00, 0x04, 0x00, 0x00,
                             0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x52, 0x00,
                             0x00, 0x00, 0x02, 0x00, 0x66, 0x77, 0x88, 0x99, 0xAA, 0x40, 0x00};
const uint8_t kNetbiosFrame[] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x66, 0x77,
                                 0x88, 0x99, 0xAA, 0x00, 0x17, 0xF0, 0xF0, 0x03};

void ApplyToFrames(const DecodedFilter& filter) {
    const struct {
        const uint8_t* bytes;
        size_t size;
    } frames[] = {{kTcpFrame, sizeof kTcpFrame},
                  {kArpFrame, sizeof kArpFrame},
                  {kIpxFrame, sizeof kIpxFrame},
                  {kNetbiosFrame, sizeof kNetbiosFrame}};
    for (const auto& f : frames) {
        const fuzz::ExactBytes frame(f.bytes, f.size);
        PacketCheckInfo info{};
        CheckPacket(frame.data(), static_cast<int>(frame.size()), &info);
        const int passes =
            CheckFilter(&filter, frame.data(), static_cast<int>(frame.size()), &info);
        FUZZ_CHECK(passes == 0 || passes == 1, std::to_string(passes));
    }
}

// The record as ReadFilter must take it from a whole file.
FilterSettings Expected(const uint8_t* data) {
    FilterSettings expected;
    std::memcpy(&expected, data, sizeof expected);
    if (std::memchr(expected.protocols.userProtocolName, 0, USER_PROTOCOL_NAME_MAX + 1) == nullptr)
        reinterpret_cast<uint8_t*>(&expected)[kNameEnd] = 0;
    return expected;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    fuzz::ScratchInstall();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzz::ScratchInstall();
    const auto file = folder / "fuzzed.fil";
    if (!fuzz::WriteFile(file, data, size))
        fuzz::Fail("cannot write the input file");

    auto& presenter = fuzz::FreshPresenter();
    presenter.queueFile(file.string());
    auto loaded = std::make_unique<FilterSettings>();
    std::memset(loaded.get(), kUntouched, sizeof *loaded);
    const int read = ReadFilter(loaded.get());
    if (size < sizeof(FilterSettings)) {
        FUZZ_CHECK(read == 0, "a short filter file was taken");
        auto untouched = std::make_unique<FilterSettings>();
        std::memset(untouched.get(), kUntouched, sizeof *untouched);
        FUZZ_CHECK(std::memcmp(loaded.get(), untouched.get(), sizeof *loaded) == 0,
                   "a refused filter file changed the record");
        FUZZ_CHECK(presenter.shown().size() == 1, "a refused file shows one message");
        return 0;
    }
    FUZZ_CHECK(read == 1, "a whole filter file was refused");
    const FilterSettings expected = Expected(data);
    FUZZ_CHECK(std::memcmp(loaded.get(), &expected, sizeof expected) == 0,
               "the record is not the file's bytes");

    DecodedFilter filter;
    FilDecode(&filter, loaded.get());
    const int sets = CheckFiltering(&filter);
    CheckLengthFiltering(&filter);
    CheckStationAddressFilter(&filter);
    CheckIpAddressFilter(&filter);
    CheckIp6AddressFilter(&filter);
    CheckPortNoFilter(&filter);
    CheckProtocolFiltering(&filter);
    ApplyToFrames(filter);

    const auto saved = folder / "saved.fil";
    std::error_code ignored;
    std::filesystem::remove(saved, ignored);
    presenter.clear();
    presenter.queueFile(saved.string());
    const int wrote = WriteFilter(loaded.get());
    FUZZ_CHECK(wrote == sets, "WriteFilter saves exactly the filters that set something");
    if (!wrote)
        return 0;
    presenter.queueFile(saved.string());
    auto again = std::make_unique<FilterSettings>();
    FUZZ_CHECK(ReadFilter(again.get()) == 1, "a saved filter could not be read back");
    FUZZ_CHECK(std::memcmp(again.get(), loaded.get(), sizeof *again) == 0,
               "saving and loading changed the filter");
    return 0;
}
