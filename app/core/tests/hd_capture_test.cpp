#include "core/hd_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <optional>
#include <thread>

#include "capture_fixtures.h"
#include "core/capture_reader.h"
#include "core/decoder/decoder_document.h"
#include "decoder_fixtures.h"
#include "file_size_limit.h"
#include "win_testing/scripted_presenter.h"
#include "win_testing/second_user.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace core_testing;

constexpr uint32_t kMiB = 1u << 20;

// A DriverPacketRecord: time stamp, then the frame.
Bytes DriverRecord(uint32_t number, uint32_t frameLength) {
    Bytes record;
    Put32(record, 1000 + number);
    Put32(record, number);
    Bytes frame = Frame(number, frameLength);
    record.insert(record.end(), frame.begin(), frame.end());
    return record;
}

// Both ends of a pipe, closed when it goes.
struct Pipe {
    Pipe() {
        if (::pipe(ends) != 0)
            ends[0] = ends[1] = -1;
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void Close(int end) {
        if (ends[end] >= 0)
            ::close(ends[end]);
        ends[end] = -1;
    }
    int ends[2];
};

class HdCaptureTest : public ::testing::Test {
  protected:
    HdCaptureTest()
        : writer([this](int64_t f, int64_t b) { frames += f, bytes += b; },
                 [this](core::FileMessage m) { failures.push_back(m); }) {}

    std::string PathOf(const std::string& name) const { return (dir.path() / name).string(); }
    void Write(uint32_t number, uint32_t frameLength) {
        Bytes record = DriverRecord(number, frameLength);
        writer.WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
    }
    Walk ReadBack(const std::string& path) {
        core::CaptureFileReader reader;
        EXPECT_EQ(reader.Open(path), 1);
        return WalkAll(reader);
    }

    win_testing::TempDir dir;
    win_testing::ScriptedPresenter presenter;
    std::atomic<uint64_t> frames{0}, bytes{0};
    std::vector<core::FileMessage> failures;
    core::HdCaptureWriter writer;
};

TEST_F(HdCaptureTest, SliceClosesAtItsSizeAndTheNextOneIsNamedByTheCounter) {
    writer.ArmHdCapture(PathOf("first.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 1);
    ASSERT_TRUE(writer.IsHdCapture());
    for (uint32_t i = 0; i < 692; ++i)
        Write(i, 1514);
    EXPECT_EQ(writer.HdFileNames().size(), 1u);
    Write(692, 1514);
    ASSERT_EQ(writer.HdFileNames(),
              (std::vector<std::string>{PathOf("first.tnw"), PathOf("00000000.tnw")}));
    EXPECT_EQ(std::filesystem::file_size(PathOf("first.tnw")), 1056146u);
    EXPECT_EQ(writer.HdSliceBytes(), 4u);
    Write(693, 100);
    EXPECT_EQ(writer.EndHdCaptureFile(), core::FileMessage{});

    Walk first = ReadBack(PathOf("first.tnw"));
    EXPECT_EQ(first.status, core::RecordStatus::End);
    EXPECT_EQ(first.records.size(), 693u);
    Walk second = ReadBack(PathOf("00000000.tnw"));
    EXPECT_EQ(second.status, core::RecordStatus::End);
    ASSERT_EQ(second.records.size(), 1u);
    EXPECT_EQ(second.records[0].frame, Frame(693, 100));
    EXPECT_EQ(frames, 694u);
    EXPECT_EQ(bytes, 693u * 1514 + 100);
    EXPECT_FALSE(writer.IsHdFileOpen());
    EXPECT_TRUE(presenter.shown().empty());

    EXPECT_EQ(writer.TakeFirstHdFileName(), PathOf("first.tnw"));
    EXPECT_TRUE(writer.HdFileNames().empty());
}

TEST_F(HdCaptureTest, SliceNamesMovePastFilesThatExist) {
    WriteFile(PathOf("00000000.tnw"), {1, 2, 3});
    WriteFile(PathOf("00000001.tnw"), {4});
    writer.ArmHdCapture(PathOf("c.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(0, 0), 1);  // every record closes its slice
    Write(0, 60);
    Write(1, 60);
    writer.EndHdCaptureFile();
    EXPECT_EQ(ReadFile(PathOf("00000000.tnw")), (Bytes{1, 2, 3}));
    EXPECT_EQ(ReadFile(PathOf("00000001.tnw")), (Bytes{4}));
    EXPECT_EQ(writer.HdFileNames(),
              (std::vector<std::string>{PathOf("c.tnw"), PathOf("00000002.tnw"),
                                        PathOf("00000003.tnw")}));
    EXPECT_EQ(writer.SliceCounter(), 4u);
    EXPECT_EQ(ReadBack(PathOf("00000002.tnw")).records.size(), 1u);
    // The last slice was opened after the last record and holds only its start and end.
    EXPECT_EQ(std::filesystem::file_size(PathOf("00000003.tnw")), 14u);

    writer.DeleteHdCaptureFiles();
    EXPECT_FALSE(std::filesystem::exists(PathOf("c.tnw")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("00000002.tnw")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("00000000.tnw")));
}

TEST_F(HdCaptureTest, SliceNameFollowsEitherSeparator) {
    writer.ArmHdCapture("C:\\cap\\x.tnw");
    EXPECT_EQ(writer.MakeSliceFileName(), 1);
    EXPECT_EQ(writer.HdPath(), "C:\\cap\\00000000.tnw");
    writer.ArmHdCapture("x.tnw");
    EXPECT_EQ(writer.MakeSliceFileName(), 0);
    EXPECT_EQ(writer.SliceCounter(), 1u);
}

TEST_F(HdCaptureTest, CyclicFileWrapsAfterItsSlotsAndReadsFromTheOldest) {
    writer.ArmHdCapture(PathOf("ring.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(kMiB, 1), 1);
    EXPECT_EQ(writer.RingHeader().slotCount, 688u);
    for (uint32_t i = 0; i < 688; ++i)
        Write(i, 60 + i % 1455);
    EXPECT_EQ(writer.RingHeader().nextSlot, 0u);
    EXPECT_EQ(writer.RingHeader().wrapped, 1);
    for (uint32_t i = 688; i < 700; ++i)
        Write(i, 64);
    writer.EndHdCaptureFile();

    core::CaptureFileReader reader;
    ASSERT_EQ(reader.Open(PathOf("ring.tnw")), 1);
    EXPECT_EQ(reader.Info().ring.nextSlot, 13u);
    EXPECT_EQ(reader.Info().firstRecord, RingSlotOffset(13));
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, core::RecordStatus::End);
    // The end record took the slot of the oldest packet, number 12.
    ASSERT_EQ(walk.records.size(), 687u);
    EXPECT_EQ(walk.records.front().timeLow, 13u);
    EXPECT_EQ(walk.records.front().frame, Frame(13, 60 + 13));
    EXPECT_EQ(walk.records.back().timeLow, 699u);
    EXPECT_EQ(frames, 700u);
}

TEST_F(HdCaptureTest, RingHeaderOnDiskIsCurrentEveryHundredRecords) {
    writer.ArmHdCapture(PathOf("ring.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(kMiB, 1), 1);
    for (uint32_t i = 0; i < 150; ++i)
        Write(i, 64);
    // The slot after the newest record on disk carries the mark.
    const Bytes mark(RING_NEXT_SLOT_MARK, RING_NEXT_SLOT_MARK + CAPTURE_RECORD_HEADER_SIZE);
    Bytes onDisk = ReadFile(PathOf("ring.tnw"));
    ASSERT_EQ(onDisk.size(), RingSlotOffset(100) + 10);
    EXPECT_EQ(Bytes(onDisk.end() - 10, onDisk.end()), mark);
    EXPECT_EQ(onDisk[8], 100);
    EXPECT_EQ(frames, 150u);  // counted as written, though 50 are still buffered
    writer.FlushHdRecords();
    EXPECT_EQ(frames, 150u);
    onDisk = ReadFile(PathOf("ring.tnw"));
    ASSERT_EQ(onDisk.size(), RingSlotOffset(150) + 10);
    EXPECT_EQ(Bytes(onDisk.end() - 10, onDisk.end()), mark);
    EXPECT_EQ(onDisk[8], 100);
}

TEST_F(HdCaptureTest, EachRecordIsCountedAsItIsWrittenAndTheFileHoldsWhatWasCounted) {
    for (uint32_t cyclic : {0u, 1u}) {
        SCOPED_TRACE(cyclic);
        frames = 0;
        bytes = 0;
        const std::string path = PathOf(cyclic ? "each-ring.tnw" : "each.tnw");
        writer.ArmHdCapture(path);
        ASSERT_EQ(writer.CreateHdCaptureFile(kMiB, cyclic), 1);
        for (uint32_t i = 0; i < 5; ++i) {
            Write(i, 100);
            EXPECT_EQ(frames, i + 1);
            EXPECT_EQ(bytes, (i + 1) * 100u);
        }
        EXPECT_EQ(writer.EndHdCaptureFile(), core::FileMessage{});
        EXPECT_EQ(ReadBack(path).records.size(), 5u);
        EXPECT_EQ(frames, 5u);
    }
}

TEST_F(HdCaptureTest, CyclicFrameLongerThanASlotIsCutToTheSlot) {
    writer.ArmHdCapture(PathOf("ring.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(10 * HD_SLOT_SIZE, 1), 1);
    Write(0, 1518);
    Write(1, 60);
    writer.EndHdCaptureFile();
    Walk walk = ReadBack(PathOf("ring.tnw"));
    EXPECT_EQ(walk.status, core::RecordStatus::End);
    ASSERT_EQ(walk.records.size(), 2u);
    Bytes longFrame = Frame(0, 1518);
    EXPECT_EQ(walk.records[0].frame, Bytes(longFrame.begin(), longFrame.begin() + 1514));
    EXPECT_EQ(walk.records[1].frame, Frame(1, 60));
}

TEST_F(HdCaptureTest, RecordsWithoutFrameBytesAreNotWritten) {
    writer.ArmHdCapture(PathOf("s.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 1);
    Bytes stampOnly = DriverRecord(0, 0);
    writer.WriteHdRecord(stampOnly.data(), 8);
    writer.WriteHdRecord(stampOnly.data(), 5);
    writer.WriteHdRecord(nullptr, 100);
    Write(1, 60);
    writer.EndHdCaptureFile();
    EXPECT_EQ(ReadBack(PathOf("s.tnw")).records.size(), 1u);
    EXPECT_EQ(frames, 1u);
}

TEST_F(HdCaptureTest, OpenFailureRefusesTheStart) {
    writer.ArmHdCapture(PathOf("no/such/folder.tnw"));
    EXPECT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 0);
    EXPECT_FALSE(writer.IsHdCapture());
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 202));
}

TEST_F(HdCaptureTest, HeaderWriteFailureFallsBackToMemoryAndDeletesTheFile) {
    writer.ArmHdCapture(PathOf("h.tnw"));
    {
        FileSizeLimit limit(16);
        EXPECT_EQ(writer.CreateHdCaptureFile(kMiB, 1), 1);
    }
    EXPECT_FALSE(writer.IsHdCapture());
    EXPECT_FALSE(writer.IsHdFileOpen());
    EXPECT_TRUE(writer.HdFileNames().empty());
    EXPECT_FALSE(std::filesystem::exists(PathOf("h.tnw")));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 203));
}

TEST_F(HdCaptureTest, DeviceIsRefusedAsCaptureFile) {
    writer.ArmHdCapture("/dev/null");
    EXPECT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 0);
    EXPECT_TRUE(writer.HdFileNames().empty());
    writer.DeleteHdCaptureFiles();
    EXPECT_TRUE(std::filesystem::exists("/dev/null"));
    ASSERT_EQ(presenter.shown().size(), 1u);
    EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 203));
}

// The create writes in place, so it follows a link itself: only one the kernel's rule for shared
// folders allows, and never to make a new file.
TEST_F(HdCaptureTest, CreateFollowsNoPlantedLinkAndMakesNoFileThroughOne) {
    namespace fs = std::filesystem;
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0)
        other.emplace();
    const fs::path secrets = dir.path() / "secrets";
    fs::create_directory(secrets);
    ASSERT_EQ(::chmod(secrets.c_str(), 0700), 0);
    const fs::path secret = secrets / "secret";
    std::ofstream(secret) << "root's";
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    win_testing::MakeShared(shared);
    const struct {
        const char* name;
        fs::path to;
        bool others;
    } cases[] = {{"to no file", secrets / "new.tnw", false},
                 {"another user's, in a shared folder", secret, true}};
    for (const auto& c : cases) {
        if (c.others && !other)
            continue;  // needs root, to make a second user
        SCOPED_TRACE(c.name);
        presenter.clear();
        const fs::path link = shared / "cap.tnw";
        fs::create_symlink(c.to, link);
        if (c.others)
            other->Own(link);
        writer.ArmHdCapture(link.string());
        EXPECT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 0);
        EXPECT_FALSE(writer.IsHdCapture());
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 203));
        EXPECT_FALSE(fs::exists(secrets / "new.tnw"));
        std::ifstream in(secret);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root's");
        EXPECT_TRUE(fs::is_symlink(link));
        fs::remove(link);
    }
}

TEST_F(HdCaptureTest, FailedWriteStopsTheDiskCaptureCountsOnlyWhatWasWrittenAndIsReported) {
    writer.ArmHdCapture(PathOf("full.tnw"));
    ASSERT_EQ(writer.CreateHdCaptureFile(1024 * kMiB, 0), 1);
    {
        FileSizeLimit limit(600 * 1024);
        for (uint32_t i = 0; i < 1000; ++i)
            Write(i, 1514);
    }
    EXPECT_FALSE(writer.IsHdFileOpen());
    ASSERT_EQ(failures.size(), 1u);
    Write(1000, 1514);  // nothing more is written once the file is closed
    EXPECT_TRUE(presenter.shown().empty());

    core::FileMessage shown = writer.EndHdCaptureFile();
    EXPECT_EQ(shown, failures[0]);
    ASSERT_EQ(presenter.shown().size(), 1u);

    core::CaptureFileReader reader;
    ASSERT_EQ(reader.Open(PathOf("full.tnw")), 1);
    Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, core::RecordStatus::Damaged);
    EXPECT_EQ(walk.records.size(), frames.load());
    EXPECT_EQ(bytes, frames * 1514);
    EXPECT_GT(frames, 300u);
    EXPECT_LT(frames, 1000u);
}

TEST_F(HdCaptureTest, StopWaitsForTheWriterAndLaterWritesFindTheFileClosed) {
    for (uint32_t cyclic : {0u, 1u}) {
        SCOPED_TRACE(cyclic);
        std::string path = PathOf(cyclic ? "race-ring.tnw" : "race.tnw");
        writer.ArmHdCapture(path);
        frames = 0;
        ASSERT_EQ(writer.CreateHdCaptureFile(1024 * kMiB, cyclic), 1);
        std::atomic<bool> started{false}, stop{false};
        std::thread capture([&] {
            for (uint32_t i = 0; !stop; ++i) {
                Write(i, 64 + i % 200);
                if (i == 1000)
                    started = true;
                if (i % 64 == 0)
                    writer.FlushHdRecords();
            }
        });
        while (!started)
            std::this_thread::yield();
        writer.SetHdCapture(false);
        writer.EndHdCaptureFile();
        uint64_t counted = frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        stop = true;
        capture.join();
        EXPECT_EQ(frames, counted);
        Walk walk = ReadBack(path);
        EXPECT_EQ(walk.status, core::RecordStatus::End);
        EXPECT_EQ(walk.records.size(), counted);
    }
    EXPECT_TRUE(presenter.shown().empty());
}

// A child process captures, says through a pipe that its records are flushed, and is killed: no
// end record, and for the ring a header on disk older than the last records. The slices end
// without their end record (201); the ring's mark says its newest record is whole.
TEST_F(HdCaptureTest, CaptureKilledAfterAFlushOpensWithEveryFlushedRecord) {
    constexpr uint32_t kRecords = 1050;  // the ring header on disk was last written at 1000
    auto frameLength = [](uint32_t i) { return 60 + i * 37 % 1455; };
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 1024 * kMiB}, {1, 4 * kMiB}};
    for (const auto& [cyclic, sliceNum] : cases) {
        SCOPED_TRACE(cyclic);
        presenter.clear();
        const std::string path = PathOf(cyclic ? "killed-ring.tnw" : "killed.tnw");
        Pipe flushed, hold;
        ASSERT_GE(flushed.ends[0], 0);
        ASSERT_GE(hold.ends[0], 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            core::HdCaptureWriter capture;
            capture.ArmHdCapture(path);
            if (capture.CreateHdCaptureFile(sliceNum, cyclic) != 1 || !capture.IsHdCapture())
                ::_exit(1);
            for (uint32_t i = 0; i < kRecords; ++i) {
                Bytes record = DriverRecord(i, frameLength(i));
                capture.WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
            }
            capture.FlushHdRecords();
            const char word = 1;
            if (::write(flushed.ends[1], &word, 1) != 1)
                ::_exit(1);
            hold.Close(1);
            char never = 0;
            // Returns only if the test process has gone; the kill comes first.
            [[maybe_unused]] ssize_t ignored = ::read(hold.ends[0], &never, 1);
            ::_exit(1);
        }
        flushed.Close(1);
        char word = 0;
        const ssize_t got = ::read(flushed.ends[0], &word, 1);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the child did not flush its records";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        core::DecoderDocument doc(PageOf(2 * kRecords));
        ASSERT_EQ(doc.OnOpenDocument(path), 1);
        ASSERT_EQ(doc.PacketCount(), kRecords);
        for (uint32_t i = 0; i < kRecords; ++i) {
            const core::PacketEntry& entry = *doc.PacketAt(i);
            ASSERT_EQ(entry.time.timeLow, i);
            ASSERT_EQ(Bytes(entry.frame.get(), entry.frame.get() + entry.length),
                      Frame(i, frameLength(i)));
        }
        if (cyclic) {
            EXPECT_TRUE(presenter.shown().empty());
            continue;
        }
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 201));
    }
}

}  // namespace
