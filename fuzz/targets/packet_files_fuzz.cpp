// A fuzzed packet (.pkt) or pattern (.pat) file, read by ReadPacketFile and loaded into the
// editor model, whose content is then checked and saved again. Input: one byte whose bit 0 picks
// the mode (1 packet, 0 pattern) and whose bits 1-2 pick the file name's ending (the mode's, the
// other mode's, the mode's in upper case, none of them), then the file.
// Besides the sanitizers' findings it checks that a file is taken only when whole and of the
// mode's tag, with nothing touched otherwise, that every cell is a hex digit or '.', and that
// saving the loaded content gives the defined bytes back.

#include <cctype>
#include <cstring>
#include <string>

#include "filterrules/controls/packet_edit_model.h"
#include "framebytes/reader.h"
#include "fuzz_support.h"
#include "netutil/attribute_mask.h"
#include "packetfiles/packet_file.h"

namespace {

using namespace tw::controls;

constexpr uint8_t kUntouched = 0xA5;

std::string Ending(int mode, unsigned choice) {
    const std::string own = mode == kPacketMode ? "pkt" : "pat";
    switch (choice) {
        case 0:
            return own;
        case 1:
            return mode == kPacketMode ? "pat" : "pkt";
        case 2:
            return mode == kPacketMode ? "PKT" : "PaT";
        default:
            return "txt";
    }
}

bool Defined(const AttributeMask& mask, size_t n) {
    return CheckAttribute(&mask, static_cast<unsigned>(n)) != 0;
}

// ReadPacketFile alone: the file's bytes when whole and tagged for the mode, else nothing.
void CheckRead(const std::filesystem::path& path, uint32_t tag, const tw::FrameView& file) {
    uint8_t data[kFrameBytes];
    AttributeMask mask;
    std::memset(data, kUntouched, sizeof data);
    std::memset(&mask, kUntouched, sizeof mask);
    const PacketFileStatus status = ReadPacketFile(path, tag, data, &mask);
    const bool whole = file.size() >= sizeof(PacketFile);
    const bool tagged = file.le32(0) == tag;
    if (status.kind != PacketFileStatus::ok) {
        FUZZ_CHECK(!whole || !tagged, "a whole file of the mode's tag was refused");
        FUZZ_CHECK(status.error != 0 || status.warning != 0, "a refusal without a message");
        for (uint8_t b : data)
            FUZZ_CHECK(b == kUntouched, "a refused file changed the data");
        for (uint32_t w : mask.words)
            FUZZ_CHECK(w == 0xA5A5A5A5u, "a refused file changed the mask");
        return;
    }
    FUZZ_CHECK(whole && tagged, "a short or mistagged file was taken");
    FUZZ_CHECK(std::memcmp(data, file.data() + offsetof(PacketFile, data), kFrameBytes) == 0,
               "the data are not the file's");
    for (size_t w = 0; w < ATTRIBUTE_MASK_WORDS; ++w)
        FUZZ_CHECK(mask.words[w] == file.le32(offsetof(PacketFile, mask) + 4 * w),
                   "the mask is not the file's");
}

void CheckCells(const PacketEditModel& model) {
    for (char cell : model.cells()) {
        FUZZ_CHECK(cell == '.' || (std::isxdigit(static_cast<unsigned char>(cell)) &&
                                   !std::islower(static_cast<unsigned char>(cell))),
                   std::string(1, cell));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    fuzz::ScratchInstall();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const tw::FrameView input(data, size);
    const uint8_t choice = input.u8(0).value_or(0);
    const int mode = (choice & 1) ? kPacketMode : kPatternMode;
    const uint32_t tag = mode == kPacketMode ? kPacketFileTag : kPatternFileTag;
    const tw::FrameView file = input.from(1);
    const auto path = fuzz::ScratchInstall() / ("fuzzed." + Ending(mode, (choice >> 1) & 3));
    if (!fuzz::WriteFile(path, file.data(), file.size()))
        fuzz::Fail("cannot write the input file");
    fuzz::FreshPresenter();

    CheckRead(path, tag, file);

    PacketEditModel model;
    model.post = [](unsigned, uintptr_t, intptr_t) {};
    model.repaint = [] {};
    model.Init(mode, 480, 320, 8, 14);
    const int loaded = model.LoadFile(path.string());
    CheckCells(model);
    FUZZ_CHECK(!model.modified(), "loading marked the editor modified");
    if (!loaded)
        return 0;
    model.CheckPairs();
    model.CheckNoGap();
    model.HasContent();

    uint8_t shown[kFrameBytes];
    AttributeMask shownMask;
    model.GetData(shown, &shownMask);
    for (size_t n = 0; n < ATTRIBUTE_MASK_BITS; ++n) {
        const bool wasDefined =
            n < kFrameBytes && (file.le32(offsetof(PacketFile, mask) + 4 * (n / 32)).value_or(0) &
                                (0x80000000u >> (n % 32))) != 0;
        FUZZ_CHECK(Defined(shownMask, n) == wasDefined, "byte " + std::to_string(n));
        if (wasDefined)
            FUZZ_CHECK(shown[n] == file.data()[offsetof(PacketFile, data) + n],
                       "byte " + std::to_string(n));
    }

    const auto saved = fuzz::ScratchInstall() / ("saved." + Ending(mode, 0));
    FUZZ_CHECK(model.SaveFile(saved.string()) == 1, "the loaded content could not be saved");
    uint8_t again[kFrameBytes];
    AttributeMask againMask;
    FUZZ_CHECK(ReadPacketFile(saved, tag, again, &againMask).kind == PacketFileStatus::ok,
               "the saved file could not be read");
    FUZZ_CHECK(std::memcmp(&againMask, &shownMask, sizeof againMask) == 0, "saved mask");
    for (size_t n = 0; n < kFrameBytes; ++n)
        FUZZ_CHECK(again[n] == (Defined(shownMask, n) ? shown[n] : 0),
                   "saved byte " + std::to_string(n));
    return 0;
}
