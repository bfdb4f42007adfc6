#include "core/decoder/packet_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/decoder_document.h"
#include "core/decoder/load_by_position.h"
#include "decoder_fixtures.h"
#include "win_testing/second_user.h"

namespace {

using core::IndexBuildResult;
using core::PacketIndexBuilder;
using namespace core_testing;

std::vector<uint64_t> IndexEntries(const Bytes& index) {
    std::vector<uint64_t> entries;
    for (size_t at = 64; at + 8 <= index.size(); at += 8) {
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i)
            value = value << 8 | index[at + static_cast<size_t>(i)];
        entries.push_back(value);
    }
    return entries;
}

// Runs Make Index as the dialog does, and answers Load Position from a queue.
class ScriptedDialogs : public core::PositionLoadDialogs {
  public:
    int RunMakeIndex(core::DecoderDocument& document) override {
        ++makeIndexRuns;
        PacketIndexBuilder builder(document.m_szCapturePath, document.m_szIndexPath, nullptr,
                                   nullptr);
        return builder.Build() == IndexBuildResult::Written ? 0 : -1;
    }
    std::optional<uint32_t> RunLoadPosition(uint32_t total) override {
        totals.push_back(total);
        if (whileAsked)
            whileAsked();
        return position;
    }

    int makeIndexRuns = 0;
    std::function<void()> whileAsked;
    std::vector<uint32_t> totals;
    std::optional<uint32_t> position;
};

class PacketIndexTest : public DecoderFileTest {
  protected:
    IndexBuildResult Build(const std::string& capture, const std::string& index) {
        lines.clear();
        PacketIndexBuilder builder(
            capture, index, [this](const std::string& line) { lines.push_back(line); }, nullptr);
        return builder.Build();
    }

    std::vector<std::string> lines;
};

TEST_F(PacketIndexTest, WrappedRingIsIndexedFromItsOldestSlot) {
    // Four slots: the oldest record in slot 2, the end record in slot 1.
    Bytes file = RingHeaderBytes(4, 2, 1);
    const uint32_t order[] = {2, 0, 0, 1};
    for (uint32_t slot = 0; slot < 4; ++slot) {
        Bytes slotBytes;
        if (slot == 1)
            AppendEnd(slotBytes);
        else
            AppendRecord(slotBytes, order[slot], 60);
        slotBytes.resize(HD_SLOT_SIZE);
        file.insert(file.end(), slotBytes.begin(), slotBytes.end());
    }
    std::string capture = Write(file);
    std::string index = PathOf("day.tnx");
    ASSERT_EQ(Build(capture, index), IndexBuildResult::Written);
    EXPECT_EQ(IndexEntries(ReadFile(index)),
              (std::vector<uint64_t>{RingSlotOffset(2), RingSlotOffset(3), RingSlotOffset(0)}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "File day.tnx is Created.");
    EXPECT_NE(lines[1].find(" Done."), std::string::npos);
    EXPECT_EQ(lines[2], "Operation Time 0/00:00:00");

    PacketIndexHeader header{};
    ASSERT_EQ(core::ReadIndexHeader(index, header), 1);
    EXPECT_EQ(header.packetCount, 3u);
    EXPECT_EQ(header.firstTimeHigh, 1000u);
    EXPECT_EQ(header.lastTimeHigh, 1002u);
    EXPECT_TRUE(core::IndexMatches(index, capture, header));
    uint64_t offset = 0;
    EXPECT_EQ(core::ReadIndexEntry(index, 3, offset), 0);
    ASSERT_EQ(core::ReadIndexEntry(index, 2, offset), 1);
    EXPECT_EQ(offset, RingSlotOffset(0));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(PacketIndexTest, StopLeavesNoIndexAndAnOldOneWhole) {
    std::string capture = Write(SequentialFile(1, 600, {60}));
    std::string index = PathOf("day.tnx");
    Bytes old = {1, 2, 3};
    WriteFile(index, old);
    std::vector<std::string> shown;
    PacketIndexBuilder* running = nullptr;
    PacketIndexBuilder builder(
        capture, index, [&](const std::string& line) { shown.push_back(line); },
        [&] { running->Stop(); }, std::chrono::milliseconds(0));
    running = &builder;
    EXPECT_EQ(builder.Build(), IndexBuildResult::Stopped);
    EXPECT_FALSE(builder.Busy());
    EXPECT_EQ(ReadFile(index), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], "The stop button is pushed.");
    EXPECT_GE(builder.Count(), 256u);
    EXPECT_LT(builder.Count(), 600u);
}

TEST_F(PacketIndexTest, CaptureFileNamedTnxIsNeverOverwritten) {
    Bytes file = SequentialFile(1, 3, {64});
    std::string capture = Write(file, "x.tnx");
    core::DecoderDocument doc(PageOf(10));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    EXPECT_EQ(doc.m_szIndexPath, PathOf("x.tnx.tnx"));
    ASSERT_EQ(Build(capture, doc.m_szIndexPath), IndexBuildResult::Written);
    EXPECT_EQ(ReadFile(capture), file);
}

TEST_F(PacketIndexTest, BuildRefusesFilesThatAreNotCaptureFiles) {
    const std::pair<Bytes, int> cases[] = {
        {{0xC9, 0xD8, 0x00, 0x01}, 203},
        {{}, 203},
        {{0xC9, 0xD8, 0x00, 0x07, 0, 0, 0, 0, 0, 0}, 1001},
    };
    for (const auto& [bytes, number] : cases) {
        SCOPED_TRACE(number);
        presenter.clear();
        std::string capture = Write(bytes);
        EXPECT_EQ(Build(capture, PathOf("day.tnx")), IndexBuildResult::EarlyFailure);
        EXPECT_EQ(Texts(), std::vector<std::string>{msgbox::MessageText(
                               number == 203 ? msgbox::Severity::Error : msgbox::Severity::Warning,
                               number)});
        EXPECT_FALSE(std::filesystem::exists(PathOf("day.tnx")));
        EXPECT_EQ(lines.size(), 2u);
    }
}

TEST_F(PacketIndexTest, BuildsOverAFileCutAtEveryOffsetIndexEveryWholeRecord) {
    const std::vector<uint32_t> lengths = {60, 1, 300};
    const auto offsets = SequentialOffsets(6, lengths);
    Bytes file = SequentialFile(2, 6, lengths);
    std::string capture = PathOf("cut.tnw");
    std::string index = PathOf("cut.tnx");
    // A magic and a byte are the least the build reads.
    for (size_t cut = file.size(); cut-- > CAPTURE_MAGIC_SIZE + 1;) {
        SCOPED_TRACE(cut);
        WriteFile(capture, Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        std::filesystem::remove(index);
        ASSERT_EQ(Build(capture, index), IndexBuildResult::Written);
        std::vector<uint64_t> whole(offsets.begin(), offsets.begin() + WholeRecords(offsets, cut));
        EXPECT_EQ(IndexEntries(ReadFile(index)), whole);
    }
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(PacketIndexTest, IndexOfAFileThatEndsEarlyStopsWhereItsPagesStop) {
    const std::vector<uint32_t> lengths = {64, 300};
    const auto offsets = SequentialOffsets(20, lengths);
    const std::pair<uint64_t, uint32_t> cases[] = {
        {offsets[20], 20},      // an unended slice
        {offsets[20] - 5, 19},  // cut inside its 20th record
    };
    for (const auto& [size, whole] : cases) {
        SCOPED_TRACE(whole);
        presenter.clear();
        Bytes file = SequentialFile(2, 20, lengths, false);
        file.resize(size);
        std::string capture = Write(file);
        std::filesystem::remove(PathOf("day.tnx"));
        core::DecoderDocument doc(PageOf(8));
        ASSERT_EQ(doc.OnOpenDocument(capture), 1);
        ScriptedDialogs dialogs;
        dialogs.position = whole;
        presenter.queueAnswer(win::IDYES);
        ASSERT_EQ(core::OnLoadSpecified(doc, dialogs), 1);
        EXPECT_EQ(dialogs.totals, std::vector<uint32_t>{whole});
        EXPECT_EQ(IndexEntries(ReadFile(doc.m_szIndexPath)),
                  std::vector<uint64_t>(offsets.begin(), offsets.begin() + whole));
        ASSERT_EQ(doc.PacketCount(), 1u);
        EXPECT_EQ(doc.PacketAt(0)->time.timeLow, whole - 1);
        EXPECT_FALSE(core::CanLoadNext(doc));
        // The build says nothing of the break; the page that reaches it does.
        EXPECT_EQ(Texts(),
                  std::vector<std::string>({core::kIndexDoesNotExist,
                                            msgbox::MessageText(msgbox::Severity::Error, 201)}));
    }
}

TEST_F(PacketIndexTest, LoadPositionIsReadInSixtyFourBits) {
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        {"0", std::nullopt},          {"", std::nullopt}, {"1001", std::nullopt},
        {"4294967297", std::nullopt}, {"1", 1u},          {"1000", 1000u},
        {"0000000007", 7u},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        presenter.clear();
        EXPECT_EQ(core::AcceptLoadPosition(text, 1000), expected);
        EXPECT_EQ(Texts().size(), expected ? 0u : 1u);
        if (!expected) {
            EXPECT_EQ(Texts()[0], msgbox::MessageText(msgbox::Severity::Warning, 1102));
        }
    }
}

TEST_F(PacketIndexTest, LoadSpecifiedMakesTheIndexAndLoadsFromThePosition) {
    std::string capture = Write(SequentialFile(1, 10, {64}));
    core::DecoderDocument doc(PageOf(4));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    ScriptedDialogs dialogs;

    presenter.queueAnswer(win::IDNO);
    EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{core::kIndexDoesNotExist});
    EXPECT_EQ(dialogs.makeIndexRuns, 0);

    presenter.clear();
    presenter.queueAnswer(win::IDYES);
    dialogs.position = 6;
    ASSERT_EQ(core::OnLoadSpecified(doc, dialogs), 1);
    EXPECT_EQ(dialogs.totals, std::vector<uint32_t>{10});
    EXPECT_EQ(doc.m_bIndexMode, 1);
    EXPECT_EQ(doc.m_nFirstPacket, 5u);
    EXPECT_EQ(doc.PacketAt(0)->time.timeLow, 5u);
    EXPECT_EQ(doc.PacketCount(), 4u);
    EXPECT_EQ(doc.SetPathName(capture), PathOf("day-6-9.tnw"));
    ASSERT_TRUE(core::CanLoadPrevious(doc));
    ASSERT_EQ(doc.LoadPrevious(), 1);
    EXPECT_EQ(doc.PacketAt(0)->time.timeLow, 1u);
    ASSERT_EQ(doc.LoadPrevious(), 1);
    EXPECT_EQ(doc.PacketAt(0)->time.timeLow, 0u);
    EXPECT_FALSE(core::CanLoadPrevious(doc));

    // A matching index asks nothing.
    presenter.clear();
    dialogs.position = 10;
    ASSERT_EQ(core::OnLoadSpecified(doc, dialogs), 1);
    EXPECT_TRUE(presenter.shown().empty());
    EXPECT_EQ(doc.PacketCount(), 1u);
    EXPECT_EQ(dialogs.makeIndexRuns, 1);
}

// Without a file in the window there is nothing to index: no question, no dialog, no file.
TEST_F(PacketIndexTest, LoadSpecifiedNeedsAFileInTheWindow) {
    const std::string capture = Write(SequentialFile(1, 3, {64}));
    const std::string junk = Write(Bytes(40, 0xE7), "junk.tnw");
    const struct {
        const char* name;
        const char* opened;  // null: a new, empty window
        bool offered;
    } cases[] = {{"empty window", nullptr, false},
                 {"failed open", junk.c_str(), false},
                 {"capture file", capture.c_str(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core::DecoderDocument doc(PageOf(4));
        if (c.opened)
            doc.OnOpenDocument(c.opened);
        EXPECT_EQ(core::CanLoadSpecified(doc), c.offered);
        if (c.offered)
            continue;
        presenter.clear();
        ScriptedDialogs dialogs;
        dialogs.position = 1;
        presenter.queueAnswer(win::IDYES);
        EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
        EXPECT_TRUE(presenter.shown().empty());
        EXPECT_EQ(dialogs.makeIndexRuns, 0);
        EXPECT_TRUE(dialogs.totals.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("junk.tnx")));
}

// Another user's capture beside a link of theirs that names a file in a folder of root's: Yes to
// "Make it?" makes nothing there and says that the index cannot be made.
TEST_F(PacketIndexTest, MakeIndexMakesNoFileThroughALink) {
    namespace fs = std::filesystem;
    std::optional<win_testing::SecondUser> other;
    if (::geteuid() == 0)
        other.emplace();
    const fs::path theirs = dir.path() / "theirs";
    const fs::path rootOnly = dir.path() / "root-only";
    fs::create_directory(theirs);
    fs::create_directory(rootOnly);
    ASSERT_EQ(::chmod(rootOnly.c_str(), 0700), 0);
    const std::string capture = Write(SequentialFile(1, 10, {64}), "theirs/cap.tnw");
    fs::create_symlink(rootOnly / "cap.tnx", theirs / "cap.tnx");
    if (other) {
        for (const fs::path& path : {theirs, fs::path(capture), theirs / "cap.tnx"})
            other->Own(path);
    }
    core::DecoderDocument doc(PageOf(4));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    ScriptedDialogs dialogs;
    presenter.queueAnswer(win::IDYES);
    dialogs.position = 6;
    EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{core::kIndexDoesNotExist,
                                                 "Index Create Error. (permission)"}));
    EXPECT_FALSE(fs::exists(rootOnly / "cap.tnx"));
    EXPECT_TRUE(fs::is_empty(rootOnly));
}

TEST_F(PacketIndexTest, ChangedLastTimeStampAsksToRemake) {
    Bytes file = SequentialFile(1, 5, {64});
    std::string capture = Write(file);
    core::DecoderDocument doc(PageOf(4));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    ASSERT_EQ(Build(capture, doc.m_szIndexPath), IndexBuildResult::Written);
    file[4 + 4 * 74 + 2] ^= 0x01;  // the last record's timeHigh
    WriteFile(capture, file);
    ScriptedDialogs dialogs;
    presenter.queueAnswer(win::IDNO);
    EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{core::kIndexDoesNotMatch});
    EXPECT_EQ(presenter.shown()[0].caption, "Information");
    EXPECT_EQ(presenter.shown()[0].type, win::MB_YESNO | win::MB_ICONINFORMATION);
}

TEST_F(PacketIndexTest, EntryOutsideTheFileGives201AndLoadsNothing) {
    std::string capture = Write(SequentialFile(1, 5, {64}));
    core::DecoderDocument doc(PageOf(4));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    ASSERT_EQ(Build(capture, doc.m_szIndexPath), IndexBuildResult::Written);
    Bytes index = ReadFile(doc.m_szIndexPath);
    // Entry 1 points far past the end; the first and last entries still match.
    index[64 + 8 + 5] = 0x7F;
    WriteFile(doc.m_szIndexPath, index);
    ScriptedDialogs dialogs;
    dialogs.position = 2;
    EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 201)});
    EXPECT_EQ(doc.PacketCount(), 4u);
    EXPECT_EQ(doc.m_bIndexMode, 0);
    EXPECT_EQ(doc.m_bFailed, 0);
}

TEST_F(PacketIndexTest, CaptureFileGoneBeforeTheLoadGives204AndAnEmptyDocument) {
    std::string capture = Write(SequentialFile(1, 5, {64}));
    core::DecoderDocument doc(PageOf(4));
    ASSERT_EQ(doc.OnOpenDocument(capture), 1);
    ASSERT_EQ(Build(capture, doc.m_szIndexPath), IndexBuildResult::Written);
    ScriptedDialogs dialogs;
    dialogs.position = 2;
    dialogs.whileAsked = [&] { std::filesystem::remove(capture); };
    EXPECT_EQ(core::OnLoadSpecified(doc, dialogs), 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 204)});
    EXPECT_EQ(doc.m_bFailed, 1);
    EXPECT_EQ(doc.PacketCount(), 0u);
    EXPECT_FALSE(core::CanLoadNext(doc));
    EXPECT_FALSE(core::CanLoadPrevious(doc));
    EXPECT_FALSE(core::CanLoadSpecified(doc));
}

}  // namespace
