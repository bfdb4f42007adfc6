#include "core/decoder/decoder_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>

#include "core/decoder/decoder_commands.h"
#include "core/decoder/document_paths.h"
#include "core/engine/capture_engine.h"
#include "decoder_fixtures.h"
#include "netutil/attribute_mask.h"

namespace {

using core::DecoderDocument;
using namespace core_testing;

// The ring fixture: `slots` records, no end record, the oldest in slot `next`.
Bytes UnendedRing(uint32_t slots, uint32_t next) {
    Bytes file = RingHeaderBytes(slots, next, 1);
    for (uint32_t slot = 0; slot < slots; ++slot) {
        Bytes slotBytes;
        AppendRecord(slotBytes, (slot + slots - next) % slots, 60);
        slotBytes.resize(HD_SLOT_SIZE);
        file.insert(file.end(), slotBytes.begin(), slotBytes.end());
    }
    return file;
}

std::vector<uint32_t> RowNumbers(const DecoderDocument& doc) {
    std::vector<uint32_t> numbers;
    for (const auto& entry : doc.Packets())
        numbers.push_back(entry->time.timeLow);
    return numbers;
}

using DecoderDocumentTest = DecoderFileTest;

TEST(DocumentPathsTest, IndexAndPageNamesReplaceOnlyTheExtension) {
    struct Case {
        const char* capture;
        const char* index;
        const char* page;
    };
    const Case cases[] = {
        {"/d/day.tnw", "/d/day.tnx", "/d/day-1-9999.tnw"},
        {"/d/day", "/d/day.tnx", "/d/day-1-9999.tnw"},
        {"/d/x.tnx", "/d/x.tnx.tnx", "/d/x-1-9999.tnw"},
        {"/d.old/day", "/d.old/day.tnx", "/d.old/day-1-9999.tnw"},
        {"C:\\cap\\a.b.tnw", "C:\\cap\\a.b.tnx", "C:\\cap\\a.b-1-9999.tnw"},
        {"/d/.tnw", "/d/.tnw.tnx", "/d/.tnw-1-9999.tnw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capture);
        EXPECT_EQ(core::IndexPathFor(c.capture), c.index);
        EXPECT_EQ(core::PagePathFor(c.capture, 1, 9999), c.page);
    }
    std::string longPath = "/d/" + std::string(400, 'a') + ".tnw";
    EXPECT_EQ(core::IndexPathFor(longPath), longPath.substr(0, longPath.size() - 3) + "tnx");
}

TEST_F(DecoderDocumentTest, ExactPageIsNotPagedAndOneMorePacketPagesIt) {
    DecoderDocument exact(PageOf(5));
    std::string path = Write(SequentialFile(1, 5, {64}));
    ASSERT_EQ(exact.OnOpenDocument(path), 1);
    EXPECT_EQ(exact.PacketCount(), 5u);
    EXPECT_EQ(exact.m_bPaged, 0);
    EXPECT_FALSE(core::CanLoadNext(exact));
    EXPECT_FALSE(core::CanLoadPrevious(exact));
    EXPECT_EQ(exact.SetPathName(path), path);
    EXPECT_EQ(exact.m_szIndexPath, PathOf("day.tnx"));

    DecoderDocument paged(PageOf(5));
    path = Write(SequentialFile(1, 6, {64}));
    ASSERT_EQ(paged.OnOpenDocument(path), 1);
    EXPECT_EQ(paged.PacketCount(), 5u);
    EXPECT_EQ(paged.m_bPaged, 1);
    EXPECT_EQ(paged.SetPathName(path), PathOf("day-1-5.tnw"));
    ASSERT_TRUE(core::CanLoadNext(paged));
    ASSERT_EQ(paged.LoadNext(), 1);
    EXPECT_EQ(RowNumbers(paged), (std::vector<uint32_t>{5}));
    EXPECT_EQ(paged.SetPathName(path), PathOf("day-6-6.tnw"));
    // The last page is not offered as a next page again.
    EXPECT_FALSE(core::CanLoadNext(paged));
    EXPECT_EQ(paged.LoadNext(), 0);
    ASSERT_TRUE(core::CanLoadPrevious(paged));
    ASSERT_EQ(paged.LoadPrevious(), 1);
    EXPECT_EQ(RowNumbers(paged), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(core::CanLoadPrevious(paged));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(DecoderDocumentTest, LoadingFilterDropsRecordsThatStillCountInTheRecordsRead) {
    DecoderDocument doc(PageOf(2));
    FilterSettings filter{};
    ResetFilter(&filter);
    filter.sizeRanges[0] = {1, 0, 100};
    doc.SetFilter(filter);
    doc.m_bLoadingFilter = 1;
    ASSERT_EQ(doc.m_bFilterSet, 1);
    std::string path = Write(SequentialFile(1, 9, {60, 200}));
    ASSERT_EQ(doc.OnOpenDocument(path), 1);
    EXPECT_EQ(RowNumbers(doc), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(doc.m_nRecordsRead, 3u);
    EXPECT_EQ(doc.IsModified(), 1);
    ASSERT_EQ(doc.LoadNext(), 1);
    // Record 3 was not read by the first page; it is dropped here, record 4 kept.
    EXPECT_EQ(doc.m_nFirstPacket, 3u);
    EXPECT_EQ(RowNumbers(doc), (std::vector<uint32_t>{4, 6}));
    EXPECT_EQ(doc.SetPathName(path), PathOf("day-4-7.tnw"));
    ASSERT_EQ(doc.LoadNext(), 1);
    EXPECT_EQ(RowNumbers(doc), (std::vector<uint32_t>{8}));
    ASSERT_EQ(doc.LoadPrevious(), 1);
    EXPECT_EQ(doc.m_nFirstPacket, 3u);
    EXPECT_EQ(RowNumbers(doc), (std::vector<uint32_t>{4, 6}));
}

TEST_F(DecoderDocumentTest, UnendedRingEndsOnceEverySlotIsReadAcrossPages) {
    DecoderDocument doc(PageOf(2));
    ASSERT_EQ(doc.OnOpenDocument(Write(UnendedRing(5, 2))), 1);
    std::vector<uint32_t> all = RowNumbers(doc);
    int pages = 1;
    while (core::CanLoadNext(doc) && pages < 10) {
        ASSERT_EQ(doc.LoadNext(), 1);
        auto rows = RowNumbers(doc);
        all.insert(all.end(), rows.begin(), rows.end());
        ++pages;
    }
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(DecoderDocumentTest, NewDocumentModes) {
    core::CaptureEngine engine;
    std::unique_ptr<core::PacketEntry> handOver;
    DecoderDocument none(PageOf(10));
    engine.SetNewDocMode(core::NEW_DOC_HAND_OVER);
    EXPECT_EQ(none.OnNewDocument(engine, handOver).result, 0);
    EXPECT_EQ(engine.NewDocMode(), core::NEW_DOC_EMPTY);

    PacketCheckInfo info{};
    uint8_t frame[60] = {};
    handOver = core::NewPacketEntry(info, {1, 2}, frame, sizeof frame);
    DecoderDocument one(PageOf(10));
    engine.SetNewDocMode(core::NEW_DOC_HAND_OVER);
    EXPECT_EQ(one.OnNewDocument(engine, handOver).result, 1);
    EXPECT_EQ(one.PacketCount(), 1u);
    EXPECT_EQ(handOver, nullptr);
    EXPECT_EQ(one.IsModified(), 0);  // the panel still holds its frame

    DecoderDocument nothingCaptured(PageOf(10));
    engine.SetNewDocMode(core::NEW_DOC_CAPTURE_BUFFER);
    EXPECT_EQ(nothingCaptured.OnNewDocument(engine, handOver).result, 1);
    EXPECT_EQ(nothingCaptured.IsModified(), 0);

    info.markFlag = 1;
    engine.CaptureListForTest().push_back(core::NewPacketEntry(info, {1, 1}, frame, sizeof frame));
    info.markFlag = 0;
    engine.CaptureListForTest().push_back(core::NewPacketEntry(info, {1, 2}, frame, sizeof frame));
    DecoderDocument buffer(PageOf(10));
    engine.SetNewDocMode(core::NEW_DOC_CAPTURE_BUFFER);
    EXPECT_EQ(buffer.OnNewDocument(engine, handOver).result, 1);
    EXPECT_EQ(buffer.PacketCount(), 2u);
    EXPECT_EQ(buffer.MarkCount(), 1u);
    EXPECT_TRUE(engine.CapturedPackets().empty());
    // The frames exist nowhere else until they are saved.
    EXPECT_EQ(buffer.IsModified(), 1);
    ASSERT_EQ(buffer.OnSaveDocument(PathOf("saved.tnw"), ""), 1);
    EXPECT_EQ(buffer.IsModified(), 0);

    std::string path = Write(SequentialFile(2, 3, {64}), "hd.tnw");
    engine.HdWriter().ArmHdCapture(path);
    DecoderDocument hd(PageOf(10));
    engine.SetNewDocMode(core::NEW_DOC_HD_FILE);
    auto opened = hd.OnNewDocument(engine, handOver);
    EXPECT_EQ(opened.result, 1);
    EXPECT_EQ(opened.openedPath, path);
    EXPECT_EQ(hd.PacketCount(), 3u);
    EXPECT_EQ(hd.IsModified(), 0);
}

TEST_F(DecoderDocumentTest, TheCheckedCharacterCodeChangesNothing) {
    DecoderDocument doc(PageOf(10));
    int charCode = 1;
    doc.TakeHexRebuild();
    doc.TakeTreeRebuild();
    EXPECT_EQ(doc.OnCharCode(charCode, core::CharCodeOfCommand(core::ID_CHARCODE_SJIS)), 0);
    EXPECT_EQ(doc.HexDirty() + doc.TreeDirty(), 0);
    EXPECT_EQ(doc.OnCharCode(charCode, core::CharCodeOfCommand(core::ID_CHARCODE_EBCDIC)), 1);
    EXPECT_EQ(charCode, 5);
    EXPECT_EQ(doc.HexDirty() + doc.TreeDirty(), 2);
    EXPECT_EQ(core::CommandOfCharCode(5), core::ID_CHARCODE_EBCDIC);
}

TEST_F(DecoderDocumentTest, PacketFileMarksOnlyTheBytesItHolds) {
    for (uint32_t length : {60u, 2000u}) {
        SCOPED_TRACE(length);
        DecoderDocument doc(PageOf(10));
        Bytes frame = Frame(1, length);
        PacketCheckInfo info{};
        doc.AppendPacket(core::NewPacketEntry(info, {1, 1}, frame.data(), length));
        std::string path = PathOf("Packet.pkt");
        ASSERT_EQ(doc.SavePacketFile(path), 1);
        Bytes file = ReadFile(path);
        ASSERT_EQ(file.size(), 1710u);
        EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xCB, 0xCA, 0, 0}));
        uint32_t held = std::min<uint32_t>(length, 1514);
        EXPECT_EQ(Bytes(file.begin() + 4, file.begin() + 4 + held),
                  Bytes(frame.begin(), frame.begin() + held));
        AttributeMask mask;
        for (size_t w = 0; w < ATTRIBUTE_MASK_WORDS; ++w)
            std::memcpy(&mask.words[w], file.data() + 1518 + 4 * w, 4);
        uint32_t bits = 0;
        for (unsigned n = 0; n < ATTRIBUTE_MASK_BITS; ++n)
            bits += CheckAttribute(&mask, n) ? 1 : 0;
        EXPECT_EQ(bits, held);
        EXPECT_EQ(CheckAttribute(&mask, held - 1), 1);
    }
    DecoderDocument empty(PageOf(10));
    EXPECT_EQ(empty.SavePacketFile(PathOf("none.pkt")), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("none.pkt")));
}

TEST_F(DecoderDocumentTest, PageSavedOverItsFileIsNoLongerPaged) {
    DecoderDocument doc(PageOf(2));
    std::string path = Write(SequentialFile(1, 5, {64}));
    ASSERT_EQ(doc.OnOpenDocument(path), 1);
    ASSERT_EQ(doc.LoadNext(), 1);
    ASSERT_EQ(doc.OnSaveDocument(path, ""), 1);
    EXPECT_EQ(doc.m_bPaged, 0);
    EXPECT_FALSE(core::CanLoadNext(doc));
    EXPECT_FALSE(core::CanLoadPrevious(doc));
    EXPECT_EQ(doc.SetPathName(path), path);
    EXPECT_EQ(ReadFile(path).size(), 4u + 2 * 74 + 10);
}

TEST_F(DecoderDocumentTest, FileThatEndsEarlyOpensWithItsWholeRecordsAndSavesThemEnded) {
    const std::vector<uint32_t> lengths = {60, 300};
    const auto offsets = SequentialOffsets(20, lengths);
    struct Case {
        const char* name;
        uint8_t version;
        uint64_t size;  // the 20 records cut to this length, no end record
        uint32_t rows;
    };
    const Case cases[] = {
        {"unended slice", 2, offsets[20], 20},
        {"cut inside the last frame", 1, offsets[20] - 5, 19},
        {"cut inside the last header", 1, offsets[19] + 6, 19},
        {"slice with no record yet", 2, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.clear();
        Bytes file = SequentialFile(c.version, 20, lengths, false);
        file.resize(c.size);
        std::string path = Write(file);
        DecoderDocument doc(PageOf(100));
        ASSERT_EQ(doc.OnOpenDocument(path), 1);
        EXPECT_EQ(Texts(),
                  std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 201)});
        EXPECT_EQ(doc.m_bFailed, 0);
        ASSERT_EQ(doc.PacketCount(), c.rows);
        for (uint32_t i = 0; i < c.rows; ++i) {
            const core::PacketEntry& entry = *doc.PacketAt(i);
            EXPECT_EQ(entry.time.timeLow, i);
            EXPECT_EQ(Bytes(entry.frame.get(), entry.frame.get() + entry.length),
                      Frame(i, lengths[i % 2]));
        }
        EXPECT_EQ(doc.m_nRecordsRead, c.rows);
        EXPECT_FALSE(core::CanLoadNext(doc));
        EXPECT_EQ(doc.SetPathName(path), path);

        presenter.clear();
        std::string saved = PathOf("saved.tnw");
        ASSERT_EQ(doc.OnSaveDocument(saved, ""), 1);
        EXPECT_EQ(std::filesystem::file_size(saved), offsets[c.rows] + 10);
        core::CaptureFileReader reader;
        ASSERT_EQ(reader.Open(saved), 1);
        Walk walk = WalkAll(reader);
        EXPECT_EQ(walk.status, core::RecordStatus::End);
        EXPECT_EQ(walk.records.size(), c.rows);
        EXPECT_TRUE(presenter.shown().empty());
    }
}

TEST_F(DecoderDocumentTest, PagingStopsAtTheBreak) {
    DecoderDocument doc(PageOf(8));
    std::string path = Write(SequentialFile(2, 20, {64}, false));
    ASSERT_EQ(doc.OnOpenDocument(path), 1);
    ASSERT_EQ(doc.LoadNext(), 1);
    EXPECT_TRUE(presenter.shown().empty());
    ASSERT_EQ(doc.LoadNext(), 1);
    EXPECT_EQ(RowNumbers(doc), (std::vector<uint32_t>{16, 17, 18, 19}));
    EXPECT_EQ(Texts(), std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 201)});
    EXPECT_EQ(doc.m_bFailed, 0);
    EXPECT_EQ(doc.SetPathName(path), PathOf("day-17-20.tnw"));
    EXPECT_FALSE(core::CanLoadNext(doc));
    EXPECT_EQ(doc.LoadNext(), 0);
    ASSERT_TRUE(core::CanLoadPrevious(doc));
    ASSERT_EQ(doc.LoadPrevious(), 1);
    EXPECT_EQ(RowNumbers(doc).front(), 8u);
    EXPECT_EQ(presenter.shown().size(), 1u);
}

TEST_F(DecoderDocumentTest, AFileThatCannotBeOpenedEmptiesTheDocumentItWasOpenedIn) {
    DecoderDocument doc(PageOf(10));
    ASSERT_EQ(doc.OnOpenDocument(Write(SequentialFile(1, 3, {60}))), 1);
    ASSERT_EQ(doc.PacketCount(), 3u);
    const std::string junk = PathOf("junk.tnw");
    WriteFile(junk, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 'p', 't', 'u', 'r', 'e'});
    EXPECT_EQ(doc.OnOpenDocument(junk), 0);
    EXPECT_EQ(doc.PacketCount(), 0u);
    EXPECT_EQ(doc.m_bFailed, 1);
    EXPECT_TRUE(doc.m_szCapturePath.empty());
}

TEST_F(DecoderDocumentTest, FileCutAtEveryOffsetPagesThroughEveryWholeRecordAndSays201Once) {
    const std::vector<uint32_t> lengths = {60, 1, 300};
    const auto offsets = SequentialOffsets(7, lengths);
    Bytes file = SequentialFile(1, 7, lengths);
    std::string path = PathOf("cut.tnw");
    // Below the magic the file is refused; from it on, the end record is cut at the least.
    for (size_t cut = file.size(); cut-- > CAPTURE_MAGIC_SIZE;) {
        SCOPED_TRACE(cut);
        presenter.clear();
        WriteFile(path, Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        DecoderDocument doc(PageOf(3));
        std::vector<uint32_t> rows;
        auto take = [&] {
            for (const auto& entry : doc.Packets()) {
                rows.push_back(entry->time.timeLow);
                EXPECT_EQ(Bytes(entry->frame.get(), entry->frame.get() + entry->length),
                          Frame(entry->time.timeLow, entry->length));
            }
        };
        ASSERT_EQ(doc.OnOpenDocument(path), 1);
        take();
        for (int page = 0; page < 5 && core::CanLoadNext(doc); ++page) {
            ASSERT_EQ(doc.LoadNext(), 1);
            take();
        }
        std::vector<uint32_t> whole(WholeRecords(offsets, cut));
        std::iota(whole.begin(), whole.end(), 0u);
        EXPECT_EQ(rows, whole);
        EXPECT_EQ(Texts(),
                  std::vector<std::string>{msgbox::MessageText(msgbox::Severity::Error, 201)});
    }
}

TEST_F(DecoderDocumentTest, OpenInThisWindowAndSavePacketFileGoThroughTheFileDialog) {
    DecoderDocument doc(PageOf(10));
    EXPECT_EQ(core::OnSavePacketFile(doc), 0);
    EXPECT_TRUE(presenter.fileDialogs().empty());

    std::string chosen;
    auto folder = std::filesystem::current_path();
    presenter.queueFile("");
    EXPECT_EQ(core::OnOpenInThisWindow(doc, chosen), 0);
    std::string path = Write(SequentialFile(1, 3, {64}));
    presenter.queueFile(path);
    ASSERT_EQ(core::OnOpenInThisWindow(doc, chosen), 1);
    EXPECT_EQ(chosen, path);
    EXPECT_EQ(doc.PacketCount(), 3u);
    EXPECT_EQ(std::filesystem::current_path(), folder);

    presenter.queueFile(PathOf("Packet.pkt"));
    EXPECT_EQ(core::OnSavePacketFile(doc), 1);
    EXPECT_EQ(std::filesystem::file_size(PathOf("Packet.pkt")), 1710u);
    auto dialogs = presenter.fileDialogs();
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].filter, "Tarnwick files (*.tnw)|*.tnw|All Files (*.*)||");
    EXPECT_FALSE(dialogs[2].open);
    EXPECT_EQ(dialogs[2].defaultExtension, "pkt");
}

TEST(DecoderCommandsTest, StatusPanesAndAvailability) {
    EXPECT_EQ(core::CapturePaneText(true), "Capture on");
    EXPECT_EQ(core::CapturePaneText(false), "Capture off");
    EXPECT_EQ(core::FilterPaneText(1), "Filter on");
    EXPECT_EQ(core::FilterPaneText(0), "Filter off");
    EXPECT_EQ(core::PacketsPaneText(4294967295u), "Packets 4294967295");
    EXPECT_EQ(core::MarksPaneText(0), "Marks 0");

    core::DecoderCommandContext idle{false, core::CAPTURE_IDLE, false};
    core::DecoderCommandContext running{false, core::CAPTURE_RUNNING, true};
    core::DecoderCommandContext panel{true, core::CAPTURE_RUNNING, true};
    EXPECT_TRUE(core::CanStartDirectDecoding(idle));
    EXPECT_FALSE(core::CanStartDirectDecoding(running));
    EXPECT_TRUE(core::CanStopDirectDecoding(running));
    EXPECT_FALSE(core::CanStopDirectDecoding(panel));
    EXPECT_FALSE(core::CanStopDirectDecoding(idle));
    EXPECT_TRUE(core::CanReplaceContents(idle));
    EXPECT_FALSE(core::CanReplaceContents(running));
    EXPECT_FALSE(core::CanSearch(0));
    EXPECT_TRUE(core::CanSearch(1));
}

}  // namespace
