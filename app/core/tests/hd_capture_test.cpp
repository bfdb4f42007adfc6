#include "core/hd_capture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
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

// The end of a child process that waits to be killed: the read returns only if the test process
// has gone, since the kill comes first.
[[noreturn]] void AwaitTheKill(Pipe& hold) {
    hold.Close(1);
    char never = 0;
    [[maybe_unused]] ssize_t ignored = ::read(hold.ends[0], &never, 1);
    ::_exit(1);
}

// Kills the child and waits for it; true when the kill is what ended it.
bool KilledAndGone(pid_t child) {
    ::kill(child, SIGKILL);
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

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

// Lowers the limit of open files to those open now, for the life of the object.
class NoFreeFileHandle {
  public:
    NoFreeFileHandle() {
        ::getrlimit(RLIMIT_NOFILE, &saved_);
        const int next = ::dup(0);
        ::close(next);
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(next);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~NoFreeFileHandle() { ::setrlimit(RLIMIT_NOFILE, &saved_); }

  private:
    rlimit saved_{};
};

// Only a lack of file handles is 202; a missing folder, a folder, and a file that is not the
// process's alone (a second name of a root-only file, another user's file) show the create error
// and nothing is written.
TEST_F(HdCaptureTest, AnOpenRefusedForAnyCauseButTooManyFilesShowsTheCreateError) {
    namespace fs = std::filesystem;
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0)
        other.emplace();
    const fs::path secret = dir.path() / "secret";
    std::ofstream(secret) << "root's";
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    fs::create_hard_link(secret, PathOf("linked.tnw"));
    fs::create_directory(PathOf("folder.tnw"));
    std::ofstream(PathOf("theirs.tnw")) << "theirs";
    if (other)
        other->Own(PathOf("theirs.tnw"));
    const struct {
        const char* name;
        std::string path;
        int error;
        bool needsOther;
    } cases[] = {
        {"a missing folder", PathOf("no/such/folder.tnw"), 203, false},
        {"a folder", PathOf("folder.tnw"), 203, false},
        {"a second name of a root-only file", PathOf("linked.tnw"), 203, false},
        {"another user's file", PathOf("theirs.tnw"), 203, true},
        {"too many open files", PathOf("new.tnw"), 202, false},
    };
    for (const auto& c : cases) {
        if (c.needsOther && !other)
            continue;  // needs root, to make a second user
        SCOPED_TRACE(c.name);
        presenter.clear();
        writer.ArmHdCapture(c.path);
        {
            std::optional<NoFreeFileHandle> exhausted;
            if (c.error == 202)
                exhausted.emplace();
            EXPECT_EQ(writer.CreateHdCaptureFile(kMiB, 0), 0);
        }
        EXPECT_FALSE(writer.IsHdCapture());
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, c.error));
    }
    std::ifstream secretIn(secret);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secretIn), {}), "root's");
    std::ifstream theirsIn(PathOf("theirs.tnw"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(theirsIn), {}), "theirs");
    EXPECT_FALSE(fs::exists(PathOf("new.tnw")));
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
// folders allows (run as root, only root's own in another user's folder), and never to make a
// new file.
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
    const fs::path theirs = dir.path() / "theirs";
    fs::create_directory(theirs);
    if (other)
        other->Own(theirs);
    const struct {
        const char* name;
        fs::path folder;
        fs::path to;
        bool others;
    } cases[] = {{"to no file", shared, secrets / "new.tnw", false},
                 {"another user's, in a shared folder", shared, secret, true},
                 {"another user's, in their folder", theirs, secret, true}};
    for (const auto& c : cases) {
        if (c.others && !other)
            continue;  // needs root, to make a second user
        SCOPED_TRACE(c.name);
        presenter.clear();
        const fs::path link = c.folder / "cap.tnw";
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
            AwaitTheKill(hold);
        }
        flushed.Close(1);
        char word = 0;
        const ssize_t got = ::read(flushed.ends[0], &word, 1);
        ASSERT_TRUE(KilledAndGone(child));
        ASSERT_EQ(got, 1) << "the child did not flush its records";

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

// The records a ring's walk gives, as packet numbers, after checking that each frame is the one
// written with that number: a torn slot read as a record would show here.
std::vector<uint32_t> RingNumbers(const std::string& path, uint32_t (*frameLength)(uint32_t),
                                  uint32_t* damaged = nullptr) {
    core::CaptureFileReader reader;
    EXPECT_FALSE(reader.OpenQuiet(path));
    if (damaged)
        *damaged = reader.Info().damagedSlots;
    const Walk walk = WalkAll(reader);
    EXPECT_EQ(walk.status, core::RecordStatus::End);
    std::vector<uint32_t> numbers;
    for (const WalkedRecord& record : walk.records) {
        const uint32_t number = record.timeLow;
        EXPECT_EQ(record.timeHigh, 1000 + number);
        EXPECT_EQ(record.frame, Frame(number, frameLength(number))) << number;
        numbers.push_back(number);
    }
    return numbers;
}

// Whether the numbers follow one another, oldest first.
bool InTimeOrder(const std::vector<uint32_t>& numbers) {
    for (size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] != numbers[i - 1] + 1)
            return false;
    }
    return true;
}

uint32_t VaryingLength(uint32_t number) {
    return 60 + number * 37 % 1455;
}

// A flush's writes in the order the writer makes them, and the file a kill leaves when only the
// first `cut` of their bytes reached it (the rest of the file as it was before the flush).
struct FileRange {
    uint64_t begin, end;
    bool whole = false;  // inside one page: a kill never stops it half way
};
Bytes CutShort(const Bytes& before, const Bytes& after, const std::vector<FileRange>& writes,
               uint64_t cut) {
    Bytes file = before;
    for (const FileRange& write : writes) {
        const uint64_t end = std::min(write.end, write.begin + cut);
        cut -= end - write.begin;
        if (file.size() < end)
            file.resize(end);
        std::copy(after.begin() + write.begin, after.begin() + end, file.begin() + write.begin);
        if (end < write.end)
            break;
    }
    return file;
}

// Where in a flush's writes a kill may stop it, as bytes into them: the kernel stops a killed
// write at a page boundary, and slots begin at multiples of four bytes, so every fourth byte
// stands for one. Taken inside and around each slot's header, its frame's end and the mark.
std::vector<uint64_t> CutsOf(const std::vector<FileRange>& writes,
                             const std::vector<std::pair<uint64_t, uint32_t>>& slots) {
    std::vector<uint64_t> places;
    for (const auto& [start, frameLength] : slots) {
        const uint64_t frameEnd = (start + 10 + frameLength) / 4 * 4;
        for (uint64_t at : {start, start + 4, start + 8, start + 12, start + 16, frameEnd,
                            frameEnd + 4, frameEnd + 8, start + HD_SLOT_SIZE - 4})
            places.push_back(at);
    }
    std::vector<uint64_t> cuts;
    uint64_t before = 0;
    for (const FileRange& write : writes) {
        if (write.whole) {
            cuts.push_back(before);
        } else {
            for (uint64_t at : places) {
                if (at >= write.begin && at < write.end)
                    cuts.push_back(before + at - write.begin);
            }
        }
        before += write.end - write.begin;
    }
    cuts.push_back(before);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// A capture killed while a flush of the ring was on its way to the disk, wherever the kill stops
// it. The ring always reads in time order, never gives a torn slot as a record, loses at most
// the slot being written and one before it, and says it was damaged (201) once, however many
// pages are read.
TEST_F(HdCaptureTest, RingCutOffInTheMiddleOfAWriteReadsInOrderWithoutItsTornSlot) {
    constexpr uint32_t kSlots = 250;
    const auto end = [](uint32_t slot, uint32_t number) {
        return RingSlotOffset(slot) + 10 + VaryingLength(number);
    };
    struct Case {
        const char* name;
        uint32_t before;  // records on the disk before the flush
        uint32_t added;   // records the flush writes
        std::vector<FileRange> writes;
    };
    const Case cases[] = {
        {"first pass, the file grows", 40, 7, {{RingSlotOffset(40), RingSlotOffset(47) + 10}}},
        {"second pass", 300, 7, {{RingSlotOffset(50), RingSlotOffset(57) + 10}}},
        // The last slot's flush, then the header, then the mark in slot 0.
        {"over the last slot",
         245,
         5,
         {{RingSlotOffset(245), end(249, 249)},
          {0, RING_FILE_HEADER_SIZE, true},
          {RingSlotOffset(0), RingSlotOffset(0) + 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = PathOf("cut-ring.tnw");
        writer.ArmHdCapture(path);
        ASSERT_EQ(writer.CreateHdCaptureFile(kSlots * HD_SLOT_SIZE, 1), 1);
        uint32_t number = 0;
        for (; number < c.before; ++number) {
            Write(number, VaryingLength(number));
            if (number % 7 == 6)
                writer.FlushHdRecords();
        }
        writer.FlushHdRecords();
        const Bytes before = ReadFile(path);
        for (; number < c.before + c.added; ++number)
            Write(number, VaryingLength(number));
        writer.FlushHdRecords();
        const Bytes after = ReadFile(path);
        writer.DeleteHdCaptureFiles();

        std::vector<std::pair<uint64_t, uint32_t>> slots;
        for (uint32_t n = c.before; n <= c.before + c.added; ++n)  // and the mark's slot
            slots.push_back({RingSlotOffset(n % kSlots), VaryingLength(n)});
        const std::vector<uint64_t> cuts = CutsOf(c.writes, slots);
        const uint64_t total = cuts.back();
        // Outside these writes the flush changed nothing.
        ASSERT_EQ(CutShort(before, after, c.writes, total), after);
        for (uint64_t cut : cuts) {
            SCOPED_TRACE(cut);
            WriteFile(path, CutShort(before, after, c.writes, cut));
            uint32_t damaged = 0;
            const std::vector<uint32_t> numbers = RingNumbers(path, VaryingLength, &damaged);
            ASSERT_FALSE(numbers.empty());
            ASSERT_TRUE(InTimeOrder(numbers));
            EXPECT_GE(numbers.back() + 2, c.before);
            EXPECT_LE(numbers.back(), c.before + c.added - 1);
            // The first pass from its first record, a full ring less the mark and two slots.
            EXPECT_TRUE(numbers.front() == 0 || numbers.size() + 3 >= kSlots);
            EXPECT_LE(damaged, cut == 0 || cut == total ? 0u : 2u);
        }
        EXPECT_TRUE(presenter.shown().empty());

        // Cut inside the frame of the flush's third record: the window says so once.
        const uint64_t inFrame =
            RingSlotOffset((c.before + 2) % kSlots) + 10 + 20 - c.writes[0].begin;
        WriteFile(path, CutShort(before, after, c.writes, inFrame));
        core::DecoderDocument doc(PageOf(64));
        ASSERT_EQ(doc.OnOpenDocument(path), 1);
        std::vector<uint32_t> shown;
        do {
            for (uint32_t i = 0; i < doc.PacketCount(); ++i)
                shown.push_back(doc.PacketAt(i)->time.timeLow);
        } while (doc.LoadNext());
        EXPECT_EQ(shown, RingNumbers(path, VaryingLength));
        EXPECT_EQ(shown.back(), c.before + 1);
        ASSERT_EQ(presenter.shown().size(), 1u);
        EXPECT_EQ(presenter.shown()[0].text, msgbox::MessageText(msgbox::Severity::Error, 201));
        presenter.clear();
    }
}

// A child process captures into a ring as fast as it can and is killed at some moment after the
// ring has wrapped; wherever the kill falls, the ring reads in time order with every record
// whole, up to the records flushed before the child said it had wrapped.
TEST_F(HdCaptureTest, RingKilledAfterWrappingReadsInTimeOrder) {
    constexpr uint32_t kSlots = 300;
    constexpr uint32_t kRecords = 2'000'000;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const std::string path = PathOf("killed-ring.tnw");
        Pipe wrapped, hold;
        ASSERT_GE(wrapped.ends[0], 0);
        ASSERT_GE(hold.ends[0], 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            core::HdCaptureWriter capture;
            capture.ArmHdCapture(path);
            if (capture.CreateHdCaptureFile(kSlots * HD_SLOT_SIZE, 1) != 1)
                ::_exit(1);
            for (uint32_t i = 0; i < kRecords; ++i) {
                Bytes record = DriverRecord(i, VaryingLength(i));
                capture.WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
                if (i % 5 == 4)
                    capture.FlushHdRecords();
                // Twice round the ring, and every record so far on the disk.
                if (i == 2 * kSlots + 4 && ::write(wrapped.ends[1], &i, sizeof i) != sizeof i)
                    ::_exit(1);
            }
            AwaitTheKill(hold);
        }
        wrapped.Close(1);
        uint32_t flushed = 0;
        const ssize_t got = ::read(wrapped.ends[0], &flushed, sizeof flushed);
        // Kills at varying moments of the writing; none of the checks depends on which.
        std::this_thread::sleep_for(std::chrono::microseconds(round * round * 100));
        ASSERT_TRUE(KilledAndGone(child));
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof flushed)) << "the child did not wrap";

        uint32_t damaged = 0;
        const std::vector<uint32_t> numbers = RingNumbers(path, VaryingLength, &damaged);
        ASSERT_FALSE(numbers.empty());
        EXPECT_TRUE(InTimeOrder(numbers));
        EXPECT_GE(numbers.back(), flushed);
        EXPECT_GE(numbers.size() + 3, kSlots);
        EXPECT_LE(damaged, 2u);

        core::DecoderDocument doc(PageOf(kSlots));
        ASSERT_EQ(doc.OnOpenDocument(path), 1);
        EXPECT_EQ(doc.PacketCount(), numbers.size());
        EXPECT_EQ(presenter.shown().size(), damaged ? 1u : 0u);
        presenter.clear();
    }
}

}  // namespace
