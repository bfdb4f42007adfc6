#include "core/capture_reader.h"

#include <gtest/gtest.h>

#include "capture_fixtures.h"
#include "win_testing/fifo.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/temp_dir.h"

namespace {

using core::CaptureFileReader;
using core::PageKeep;
using core::PageStatus;
using core::RecordStatus;
using namespace core_testing;

class CaptureReaderTest : public ::testing::Test {
  protected:
    std::string Write(const Bytes& bytes, const std::string& name = "file.tnw") {
        auto path = dir.path() / name;
        WriteFile(path, bytes);
        return path.string();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter.shown())
            texts.push_back(box.text);
        return texts;
    }

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
};

struct OpenCase {
    const char* name;
    Bytes bytes;
    int severity;  // 1 error, 2 warning
    int number;
};

TEST_F(CaptureReaderTest, RefusesFilesThatAreNotCaptureFiles) {
    Bytes longRing = RingHeaderBytes(RING_MAX_SLOTS + 1u, 0, 0);
    const OpenCase cases[] = {
        {"empty", {}, 2, 1005},
        {"three bytes", {0xC9, 0xD8, 0x00}, 1, 203},
        {"bad magic", {0xC9, 0xD9, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1001},
        {"version 0", Magic(0), 2, 1002},
        {"version 4", Magic(4), 2, 1002},
        {"short ring header", Bytes{0xC9, 0xD8, 0x00, 0x03, 1, 0, 0, 0}, 1, 203},
        {"ring of no slots", RingHeaderBytes(0, 0, 0), 1, 201},
        {"ring past 4 GiB", longRing, 1, 201},
        {"next slot outside", RingHeaderBytes(10, 10, 1), 1, 201},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        CaptureFileReader reader;
        EXPECT_EQ(reader.Open(Write(c.bytes)), 0);
        auto expected = msgbox::MessageText(
            c.severity == 1 ? msgbox::Severity::Error : msgbox::Severity::Warning, c.number);
        EXPECT_EQ(Shown(), std::vector<std::string>{expected});
    }
    // Neither a missing file nor anything but a regular file opens; a pipe never blocks.
    const win_testing::Fifo fifo(dir.path() / "pipe.tnw");
    std::filesystem::create_directory(dir.path() / "folder.tnw");
    for (const char* name : {"missing.tnw", "pipe.tnw", "folder.tnw"}) {
        SCOPED_TRACE(name);
        presenter.clear();
        CaptureFileReader reader;
        EXPECT_EQ(reader.Open((dir.path() / name).string()), 0);
        EXPECT_EQ(Shown(),
                  std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 204)});
    }
}

TEST_F(CaptureReaderTest, HighBitOfThirdMagicByteIsIgnored) {
    Bytes file = SequentialFile(1, 2, {60});
    file[2] = 0x80;
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(file)), 1);
    EXPECT_EQ(reader.Info().version, 1);
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, RecordStatus::End);
    EXPECT_EQ(walk.records.size(), 2u);
}

TEST_F(CaptureReaderTest, WalksSequentialRecords) {
    Bytes file = SequentialFile(2, 3, {60, 1514, 1});
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(file)), 1);
    EXPECT_EQ(reader.Info().firstRecord, 4u);
    Walk walk = WalkAll(reader);
    ASSERT_EQ(walk.status, RecordStatus::End);
    ASSERT_EQ(walk.records.size(), 3u);
    EXPECT_EQ(walk.records[1].offset, 4u + 10 + 60);
    EXPECT_EQ(walk.records[1].timeHigh, 1001u);
    EXPECT_EQ(walk.records[1].frame, Frame(1, 1514));
    EXPECT_EQ(walk.records[2].frame, Frame(2, 1));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(CaptureReaderTest, WrappedRingIsReadFromTheNextSlot) {
    // Four slots, the newest record in slot 1, the end record in slot 2: the oldest is slot 3.
    Bytes file = RingHeaderBytes(4, 3, 1);
    const uint32_t order[] = {4, 5, 0, 3};  // packet number held by each slot
    for (uint32_t slot = 0; slot < 4; ++slot) {
        Bytes slotBytes;
        if (slot == 2)
            AppendEnd(slotBytes);
        else
            AppendRecord(slotBytes, order[slot], 50 + slot);
        slotBytes.resize(HD_SLOT_SIZE, 0xEE);
        file.insert(file.end(), slotBytes.begin(), slotBytes.end());
    }
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(file)), 1);
    EXPECT_EQ(reader.Info().firstRecord, RingSlotOffset(3));
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, RecordStatus::End);
    ASSERT_EQ(walk.records.size(), 3u);
    EXPECT_EQ(walk.records[0].timeLow, 3u);
    EXPECT_EQ(walk.records[1].timeLow, 4u);
    EXPECT_EQ(walk.records[2].timeLow, 5u);
    EXPECT_EQ(walk.records[1].offset, RingSlotOffset(0));
}

TEST_F(CaptureReaderTest, RingWithoutEndRecordEndsAfterEverySlot) {
    // The header is current: slot 1 holds the oldest packet, slot 0 the newest.
    Bytes file = RingHeaderBytes(3, 1, 1);
    const uint32_t number[] = {2, 0, 1};
    for (uint32_t slot = 0; slot < 3; ++slot) {
        Bytes slotBytes;
        AppendRecord(slotBytes, number[slot], 60);
        slotBytes.resize(HD_SLOT_SIZE);
        file.insert(file.end(), slotBytes.begin(), slotBytes.end());
    }
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(file)), 1);
    EXPECT_EQ(reader.Info().damagedSlots, 0u);
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, RecordStatus::End);
    ASSERT_EQ(walk.records.size(), 3u);
    EXPECT_EQ(walk.records[0].timeLow, 0u);
    EXPECT_EQ(walk.records[2].timeLow, 2u);
}

TEST_F(CaptureReaderTest, RingRecordLongerThanItsSlotIsTornAfterTheHeaderElseDamage) {
    // Where the header has not caught up, a crash may have torn the slot: it is skipped and
    // counted. Among the slots the header covers it is damage that ends the walk.
    struct Case {
        const char* name;
        uint32_t next;
        RecordStatus status;
        size_t records;
        uint32_t damaged;
    };
    const Case cases[] = {
        {"after the header", 1, RecordStatus::End, 2, 1},
        {"covered by the header", 3, RecordStatus::Damaged, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = RingHeaderBytes(5, c.next, 0);
        for (uint32_t slot = 0; slot < 3; ++slot) {
            Bytes slotBytes;
            AppendRecord(slotBytes, slot, slot == 1 ? 1515 : 60);
            slotBytes.resize(HD_SLOT_SIZE);
            file.insert(file.end(), slotBytes.begin(), slotBytes.end());
        }
        AppendEnd(file);
        CaptureFileReader reader;
        ASSERT_EQ(reader.Open(Write(file)), 1);
        EXPECT_EQ(reader.Info().damagedSlots, c.damaged);
        Walk walk = WalkAll(reader);
        EXPECT_EQ(walk.status, c.status);
        EXPECT_EQ(walk.records.size(), c.records);
    }
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(CaptureReaderTest, SeekResumesAtAPageStartAndRefusesImpossibleOffsets) {
    Bytes ring = RingHeaderBytes(5, 0, 0);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        Bytes slotBytes;
        AppendRecord(slotBytes, slot, 60);
        slotBytes.resize(HD_SLOT_SIZE);
        ring.insert(ring.end(), slotBytes.begin(), slotBytes.end());
    }
    AppendEnd(ring);
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(ring)), 1);
    EXPECT_EQ(reader.Seek(RingSlotOffset(1) + 1), 0);
    EXPECT_EQ(reader.Seek(RingSlotOffset(5)), 0);
    ASSERT_EQ(reader.Seek(RingSlotOffset(2)), 1);
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, RecordStatus::End);
    ASSERT_EQ(walk.records.size(), 1u);
    EXPECT_EQ(walk.records[0].timeLow, 2u);

    CaptureFileReader sequential;
    Bytes file = SequentialFile(1, 3, {100});
    ASSERT_EQ(sequential.Open(Write(file, "seq.tnw")), 1);
    EXPECT_EQ(sequential.Seek(file.size() + 1), 0);
    ASSERT_EQ(sequential.Seek(4 + 110), 1);
    EXPECT_EQ(WalkAll(sequential).records.size(), 2u);
}

TEST_F(CaptureReaderTest, PageEndsAtThePageSizeOrTheEndRecord) {
    std::string path = Write(SequentialFile(1, 5, {64}));
    auto keepAll = [](const core::CaptureRecordView&) { return PageKeep::Kept; };

    CaptureFileReader exact;
    ASSERT_EQ(exact.Open(path), 1);
    auto whole = core::ReadCapturePage(exact, 5, keepAll);
    EXPECT_EQ(whole.status, PageStatus::End);
    EXPECT_EQ(whole.packetsKept, 5u);

    CaptureFileReader paged;
    ASSERT_EQ(paged.Open(path), 1);
    auto first = core::ReadCapturePage(paged, 4, keepAll);
    EXPECT_EQ(first.status, PageStatus::Full);
    EXPECT_EQ(first.recordsRead, 4u);
    EXPECT_EQ(first.nextOffset, 4u + 4 * 74);

    // Dropped records still move the page on.
    CaptureFileReader filtered;
    ASSERT_EQ(filtered.Open(path), 1);
    auto odd = core::ReadCapturePage(filtered, 2, [](const core::CaptureRecordView& r) {
        return r.time.timeLow % 2 ? PageKeep::Kept : PageKeep::Dropped;
    });
    EXPECT_EQ(odd.status, PageStatus::Full);
    EXPECT_EQ(odd.recordsRead, 4u);
    EXPECT_EQ(odd.nextOffset, 4u + 4 * 74);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(CaptureReaderTest, DamagedPageKeepsTheRecordsBeforeTheDamage) {
    Bytes file = SequentialFile(2, 3, {64}, false);
    file.resize(file.size() - 5);
    CaptureFileReader reader;
    ASSERT_EQ(reader.Open(Write(file)), 1);
    std::vector<uint32_t> kept;
    auto page = core::ReadCapturePage(reader, 100, [&](const core::CaptureRecordView& r) {
        kept.push_back(r.time.timeLow);
        return PageKeep::Kept;
    });
    EXPECT_EQ(page.status, PageStatus::Damaged);
    EXPECT_EQ(kept, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(Shown(), std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 201)});
}

// Every prefix of a sound file reads as its whole records and then either the end, or damage
// and nothing more.
void ExpectEveryPrefixReadsSoundly(const Bytes& file, const std::string& dirPath) {
    CaptureFileReader whole;
    WriteFile(dirPath + "/whole.tnw", file);
    ASSERT_EQ(whole.Open(dirPath + "/whole.tnw"), 1);
    Walk complete = WalkAll(whole);
    ASSERT_EQ(complete.status, RecordStatus::End);
    WriteFile(dirPath + "/cut.tnw", file);
    for (size_t cut = file.size(); cut-- > 0;) {
        SCOPED_TRACE(cut);
        std::filesystem::resize_file(dirPath + "/cut.tnw", cut);
        CaptureFileReader reader;
        if (!reader.OpenQuiet(dirPath + "/cut.tnw").number) {
            Walk walk = WalkAll(reader);
            ASSERT_LE(walk.records.size(), complete.records.size());
            for (size_t i = 0; i < walk.records.size(); ++i) {
                EXPECT_EQ(walk.records[i].offset, complete.records[i].offset);
                EXPECT_EQ(walk.records[i].frame, complete.records[i].frame);
                EXPECT_LE(walk.records[i].offset + 10 + walk.records[i].frame.size(), cut);
            }
            if (walk.status == RecordStatus::End) {
                EXPECT_EQ(walk.records.size(), complete.records.size());
            }
        }
    }
}

TEST_F(CaptureReaderTest, FileTruncatedAtEveryOffsetReadsOnlyWholeRecords) {
    std::string folder = dir.path().string();
    ExpectEveryPrefixReadsSoundly(SequentialFile(1, 4, {60, 1, 300}), folder);

    Bytes ring = RingHeaderBytes(3, 1, 1);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        Bytes slotBytes;
        if (slot == 0)
            AppendEnd(slotBytes);
        else
            AppendRecord(slotBytes, slot, 40 * slot);
        if (slot < 2)
            slotBytes.resize(HD_SLOT_SIZE);
        ring.insert(ring.end(), slotBytes.begin(), slotBytes.end());
    }
    ExpectEveryPrefixReadsSoundly(ring, folder);
    EXPECT_TRUE(presenter.shown().empty());
}

}  // namespace
