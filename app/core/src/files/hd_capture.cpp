#include "core/hd_capture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "framebytes/reader.h"
#include "posix_file.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

constexpr size_t kBufferSize = 512 * 1024;
constexpr uint32_t kMaxSliceNameTries = 1u << 16;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string NameIn(const std::string& path) {
    return win::NativePath(path).filename().string();
}

// Looked at in the capture's folder once it is held, so the answer is about the folder the files
// go to.
bool PathExists(const win::FolderHandle* folder, const std::string& path) {
    struct stat st {};
    if (folder && folder->valid())
        return ::fstatat(folder->fd(), NameIn(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ||
               errno != ENOENT;
    return ::lstat(win::NativePath(path).c_str(), &st) == 0 || errno != ENOENT;
}

// Opens the chosen file in the folder that holds its name, which `folder` keeps for the slices
// and the deletion; a link at its name is followed as every save follows one. -1 with errno.
int OpenChosenFile(const std::string& path, win::FolderHandle& folder) {
    const std::filesystem::path native = win::NativePath(path);
    if (int error = win::OpenFolder(native.parent_path(), folder)) {
        errno = error;
        return -1;
    }
    win::FolderHandle fileFolder;
    std::string name;
    if (int error = win::OpenFolderOf(native.filename(), fileFolder, name, folder)) {
        errno = error;
        return -1;
    }
    return win::OpenFileInPlace(fileFolder, name, 0666);
}

}  // namespace

// A record counted and waiting in the buffer: where it ends there and how many frame bytes it
// holds.
struct PendingRecord {
    uint32_t end;
    uint32_t frameLength;
};

struct HdCaptureWriter::Impl {
    files::UniqueFd m_hHdFile;
    std::vector<uint8_t> bytes;  // what goes to the file at `fileOffset`
    uint64_t fileOffset = 0;
    std::vector<PendingRecord> pending;  // records among `bytes`, in order
    // Where this capture's files are named, and the folder of each name in m_HdFileNames.
    std::shared_ptr<const win::FolderHandle> folder;
    std::vector<std::shared_ptr<const win::FolderHandle>> nameFolders;

    void AddName(std::vector<std::string>& names, const std::string& name) {
        nameFolders.reserve(names.size() + 1);
        names.push_back(name);
        nameFolders.push_back(folder);
    }
};

// What a call leaves for after the lock: counts to report (negative for counted records that a
// failed write lost) and a failure to announce.
struct HdCaptureWriter::Outcome {
    int64_t frames = 0;
    int64_t bytes = 0;
    FileMessage failure;

    void Count(uint32_t frameLength, int sign) {
        frames += sign;
        bytes += sign * int64_t{frameLength};
    }
};

HdCaptureWriter::HdCaptureWriter(CountFn count, FailureFn failure)
    : count_(std::move(count)), failure_(std::move(failure)), impl_(std::make_unique<Impl>()) {
    impl_->bytes.reserve(kBufferSize);
    impl_->pending.reserve(kBufferSize / (CAPTURE_RECORD_HEADER_SIZE + 1));
}

HdCaptureWriter::~HdCaptureWriter() = default;

bool HdCaptureWriter::ClaimDelivery(const Outcome& outcome) {
    if (!outcome.frames && !outcome.bytes && !outcome.failure)
        return false;
    ++deliveries_;
    return true;
}

void HdCaptureWriter::FinishCall(Outcome& outcome, bool claimed) {
    if ((outcome.frames || outcome.bytes) && count_)
        count_(outcome.frames, outcome.bytes);
    if (outcome.failure && failure_)
        failure_(outcome.failure);
    if (!claimed)
        return;
    std::lock_guard lock(m_csHdFile);
    if (--deliveries_ == 0)
        delivered_.notify_all();
}

void HdCaptureWriter::ArmHdCapture(const std::string& path) {
    std::lock_guard lock(m_csHdFile);
    m_szHdPath = path;
    m_nSliceCounter = 0;
}

int HdCaptureWriter::CreateHdCaptureFile(uint32_t hdSliceNum, uint32_t hdCyclic) {
    FileMessage message;
    int result = 1;
    {
        std::lock_guard lock(m_csHdFile);
        Impl& impl = *impl_;
        SetHdCapture(false);
        impl.m_hHdFile.reset();
        impl.bytes.clear();
        impl.pending.clear();
        writeFailure_ = {};
        sliceLimit_ = hdSliceNum;
        cyclic_ = hdCyclic == 1;

        // The user chose this file and confirmed replacing it; old bytes behind a capture that
        // breaks off would read as records, so it starts empty once it is known to be a file of
        // its own (a device, a pipe or a hard link is none, and Cancel would delete its name).
        auto folder = std::make_shared<win::FolderHandle>();
        const int fd = OpenChosenFile(m_szHdPath, *folder);
        impl.folder = std::move(folder);
        if (fd < 0) {
            message = files::OpenHdFileMessage(errno);
            result = 0;
        } else {
            impl.m_hHdFile.reset(fd);
            m_bHdFileOpen = 1;
            m_nHdSliceBytes = CAPTURE_MAGIC_SIZE;
            try {
                impl.AddName(m_HdFileNames, m_szHdPath);
            } catch (const std::bad_alloc&) {
                message = ErrorMessage(101);
            }
            if (!message) {
                uint8_t start[RING_FILE_HEADER_SIZE + CAPTURE_RECORD_HEADER_SIZE] = {
                    CAPTURE_MAGIC[0], CAPTURE_MAGIC[1], CAPTURE_MAGIC[2], CAPTURE_FILE_SLICED};
                size_t size = CAPTURE_MAGIC_SIZE;
                if (cyclic_) {
                    m_RingHeader = NewRingHeader(std::max<uint32_t>(1, hdSliceNum / HD_SLOT_SIZE));
                    EncodeRingHeader(start, m_RingHeader);
                    // Slot 0 is marked too: a crash before the first records reach the disk
                    // leaves an empty ring, whatever the slots held before.
                    std::memcpy(start + RING_FILE_HEADER_SIZE, RING_NEXT_SLOT_MARK,
                                CAPTURE_RECORD_HEADER_SIZE);
                    size = sizeof start;
                }
                if (int error = files::WriteAllAt(fd, start, size, 0))
                    message = files::WriteMessage(error);
                impl.fileOffset = size;
            }
            if (message) {
                impl.m_hHdFile.reset();
                m_bHdFileOpen = 0;
                DeleteFilesLocked();
            } else {
                SetHdCapture(true);
            }
        }
    }
    ShowFileMessage(message);
    return result;
}

void HdCaptureWriter::WriteHdRecord(const void* record, uint32_t recordLength) {
    tw::FrameView view(static_cast<const uint8_t*>(record), record ? recordLength : 0);
    auto timeHigh = view.le32(0);
    auto timeLow = view.le32(4);
    // A record without frame bytes would be written as the end record.
    if (!timeHigh || !timeLow || view.size() <= DRIVER_RECORD_HEADER_SIZE)
        return;
    uint32_t length = static_cast<uint32_t>(view.size()) - DRIVER_RECORD_HEADER_SIZE;

    Outcome outcome;
    bool claimed = false;
    {
        std::lock_guard lock(m_csHdFile);
        if (!m_bHdFileOpen)
            return;
        // A slot holds at most the largest Ethernet frame; the 16-bit length field says no more.
        length = std::min<uint32_t>(length, cyclic_ ? CAPTURE_MAX_FRAME : 0xFFFF);
        uint8_t header[CAPTURE_RECORD_HEADER_SIZE];
        EncodeRecordHeader(header, static_cast<uint16_t>(length), {*timeHigh, *timeLow});
        const uint8_t* frame = view.data() + DRIVER_RECORD_HEADER_SIZE;
        if (cyclic_)
            AppendToSlot(header, frame, length, outcome);
        else
            AppendSliced(header, frame, length, outcome);
        claimed = ClaimDelivery(outcome);
    }
    FinishCall(outcome, claimed);
}

void HdCaptureWriter::AppendSliced(const uint8_t* header, const uint8_t* frame, uint32_t length,
                                   Outcome& outcome) {
    Impl& impl = *impl_;
    if (impl.bytes.size() + CAPTURE_RECORD_HEADER_SIZE + length > kBufferSize && !Flush(outcome))
        return;
    impl.bytes.insert(impl.bytes.end(), header, header + CAPTURE_RECORD_HEADER_SIZE);
    impl.bytes.insert(impl.bytes.end(), frame, frame + length);
    impl.pending.push_back({static_cast<uint32_t>(impl.bytes.size()), length});
    outcome.Count(length, 1);
    m_nHdSliceBytes += length;
    if (m_nHdSliceBytes < sliceLimit_)
        return;
    CloseSlice(outcome);
    if (!writeFailure_)
        OpenNextSlice(outcome);
}

void HdCaptureWriter::CloseSlice(Outcome& outcome) {
    Impl& impl = *impl_;
    impl.bytes.insert(impl.bytes.end(), CAPTURE_RECORD_END,
                      CAPTURE_RECORD_END + CAPTURE_RECORD_HEADER_SIZE);
    if (!Flush(outcome))
        return;
    if (int error = impl.m_hHdFile.close())
        return Fail(files::WriteMessage(error), outcome);
    m_bHdFileOpen = 0;
}

bool HdCaptureWriter::OpenNextSlice(Outcome& outcome) {
    Impl& impl = *impl_;
    for (uint32_t attempt = 0; attempt < kMaxSliceNameTries; ++attempt) {
        if (!MakeSliceFileNameLocked())
            break;
        // Exclusive creation: a file that appeared since the name was chosen is left alone.
        int fd = ::openat(impl.folder->fd(), NameIn(m_szHdPath).c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            int error = errno;
            Fail(files::OpenHdFileMessage(error), outcome);
            return false;
        }
        impl.m_hHdFile.reset(fd);
        try {
            impl.AddName(m_HdFileNames, m_szHdPath);
        } catch (const std::bad_alloc&) {
            Fail(ErrorMessage(101), outcome);
            return false;
        }
        const uint8_t magic[CAPTURE_MAGIC_SIZE] = {CAPTURE_MAGIC[0], CAPTURE_MAGIC[1],
                                                   CAPTURE_MAGIC[2], CAPTURE_FILE_SLICED};
        impl.fileOffset = 0;
        impl.bytes.assign(magic, magic + sizeof magic);
        m_bHdFileOpen = 1;
        m_nHdSliceBytes = CAPTURE_MAGIC_SIZE;
        return true;
    }
    Fail(ErrorMessage(203), outcome);
    return false;
}

void HdCaptureWriter::AppendToSlot(const uint8_t* header, const uint8_t* frame, uint32_t length,
                                   Outcome& outcome) {
    Impl& impl = *impl_;
    uint64_t slotOffset = RingSlotOffset(m_RingHeader.nextSlot);
    // The buffer holds consecutive slots; the bytes between two records are undefined in the
    // format and written as zeros.
    if (!impl.bytes.empty() && (slotOffset < impl.fileOffset + impl.bytes.size() ||
                                slotOffset + HD_SLOT_SIZE - impl.fileOffset > kBufferSize)) {
        if (!Flush(outcome))
            return;
    }
    if (impl.bytes.empty())
        impl.fileOffset = slotOffset;
    impl.bytes.resize(static_cast<size_t>(slotOffset - impl.fileOffset));
    impl.bytes.insert(impl.bytes.end(), header, header + CAPTURE_RECORD_HEADER_SIZE);
    impl.bytes.insert(impl.bytes.end(), frame, frame + length);
    if (length) {
        impl.pending.push_back({static_cast<uint32_t>(impl.bytes.size()), length});
        outcome.Count(length, 1);
    }
    AdvanceRing();
    if (m_RingHeader.nextSlot % RING_HEADER_INTERVAL != 0)
        return;
    // The header on disk must never claim slots that are still in the buffer. Nothing follows
    // the end record, so no mark goes behind it.
    const bool markNext = length != 0;
    if (!Flush(outcome, markNext) || !WriteRingHeader(outcome))
        return;
    // Past the last slot the mark goes to slot 0 after the header: a kill before it leaves the
    // header saying where the oldest record is.
    if (markNext && m_RingHeader.nextSlot == 0) {
        if (int error = files::WriteAllAt(impl.m_hHdFile.get(), RING_NEXT_SLOT_MARK,
                                          CAPTURE_RECORD_HEADER_SIZE, RingSlotOffset(0)))
            Fail(files::WriteMessage(error), outcome);
    }
}

void HdCaptureWriter::AdvanceRing() {
    if (++m_RingHeader.nextSlot >= m_RingHeader.slotCount) {
        m_RingHeader.nextSlot = 0;
        m_RingHeader.wrapped = 1;
    }
}

bool HdCaptureWriter::WriteRingHeader(Outcome& outcome) {
    uint8_t bytes[RING_FILE_HEADER_SIZE];
    EncodeRingHeader(bytes, m_RingHeader);
    if (int error = files::WriteAllAt(impl_->m_hHdFile.get(), bytes, sizeof bytes, 0)) {
        Fail(files::WriteMessage(error), outcome);
        return false;
    }
    return true;
}

bool HdCaptureWriter::Flush(Outcome& outcome, bool markNext) {
    Impl& impl = *impl_;
    if (impl.bytes.empty())
        return true;
    // The records reach the file in slot order, each slot's header before its frame, and the
    // mark in the same write behind them: a kill in the middle leaves the newest slot torn and
    // no mark behind it, which the reader sees. Past the last slot the caller writes the mark.
    const uint64_t markOffset = RingSlotOffset(m_RingHeader.nextSlot);
    if (cyclic_ && markNext && markOffset >= impl.fileOffset + impl.bytes.size()) {
        impl.bytes.resize(static_cast<size_t>(markOffset - impl.fileOffset));
        impl.bytes.insert(impl.bytes.end(), RING_NEXT_SLOT_MARK,
                          RING_NEXT_SLOT_MARK + CAPTURE_RECORD_HEADER_SIZE);
    }
    size_t written = 0;
    int error = files::WriteAllAt(impl.m_hHdFile.get(), impl.bytes.data(), impl.bytes.size(),
                                  impl.fileOffset, &written);
    if (error) {
        // What reached the disk stays counted; Fail takes back the rest.
        auto lost = std::find_if(impl.pending.begin(), impl.pending.end(),
                                 [written](const PendingRecord& r) { return r.end > written; });
        impl.pending.erase(impl.pending.begin(), lost);
        Fail(files::WriteMessage(error), outcome);
        return false;
    }
    impl.pending.clear();
    impl.fileOffset += impl.bytes.size();
    impl.bytes.clear();
    return true;
}

void HdCaptureWriter::Fail(FileMessage message, Outcome& outcome) {
    Impl& impl = *impl_;
    // The statistics never count a packet that the file does not hold.
    for (const PendingRecord& record : impl.pending)
        outcome.Count(record.frameLength, -1);
    impl.m_hHdFile.reset();
    impl.bytes.clear();
    impl.pending.clear();
    m_bHdFileOpen = 0;
    if (writeFailure_)
        return;
    writeFailure_ = message;
    outcome.failure = message;
}

void HdCaptureWriter::FlushHdRecords() {
    if (!IsHdFileOpen())
        return;
    Outcome outcome;
    bool claimed = false;
    {
        std::lock_guard lock(m_csHdFile);
        if (m_bHdFileOpen)
            Flush(outcome);
        claimed = ClaimDelivery(outcome);
    }
    FinishCall(outcome, claimed);
}

int HdCaptureWriter::MakeSliceFileName() {
    std::lock_guard lock(m_csHdFile);
    return MakeSliceFileNameLocked();
}

int HdCaptureWriter::MakeSliceFileNameLocked() {
    for (uint32_t attempt = 0; attempt < kMaxSliceNameTries; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "%08X.tnw", static_cast<unsigned>(m_nSliceCounter));
        ++m_nSliceCounter;
        auto separator = std::find_if(m_szHdPath.rbegin(), m_szHdPath.rend(), IsSeparator);
        if (separator == m_szHdPath.rend())
            return 0;
        std::string candidate(m_szHdPath.begin(), separator.base());
        candidate += name;
        // A file this capture did not make is never overwritten.
        if (PathExists(impl_->folder.get(), candidate))
            continue;
        m_szHdPath = std::move(candidate);
        return 1;
    }
    return 0;
}

FileMessage HdCaptureWriter::EndHdCaptureFile() {
    Outcome outcome;
    FileMessage failure;
    {
        std::unique_lock lock(m_csHdFile);
        Impl& impl = *impl_;
        if (m_bHdFileOpen) {
            if (cyclic_) {
                AppendToSlot(CAPTURE_RECORD_END, nullptr, 0, outcome);
                if (m_bHdFileOpen && Flush(outcome, false))
                    WriteRingHeader(outcome);
            } else {
                impl.bytes.insert(impl.bytes.end(), CAPTURE_RECORD_END,
                                  CAPTURE_RECORD_END + CAPTURE_RECORD_HEADER_SIZE);
                Flush(outcome);
            }
            if (m_bHdFileOpen) {
                if (int error = impl.m_hHdFile.close())
                    Fail(files::WriteMessage(error), outcome);
            }
        }
        impl.m_hHdFile.reset();
        m_bHdFileOpen = 0;
        // What the capture thread wrote before is counted before the stop goes on.
        delivered_.wait(lock, [this] { return deliveries_ == 0; });
        failure = writeFailure_;
    }
    // Stopping is the moment to tell: the failure callback was for the capture thread.
    outcome.failure = {};
    FinishCall(outcome, false);
    ShowFileMessage(failure);
    return failure;
}

void HdCaptureWriter::DeleteHdCaptureFiles() {
    std::lock_guard lock(m_csHdFile);
    DeleteFilesLocked();
}

void HdCaptureWriter::DeleteFilesLocked() {
    impl_->m_hHdFile.reset();
    impl_->bytes.clear();
    impl_->pending.clear();
    m_bHdFileOpen = 0;
    // Each name is removed from the folder it was made in: a folder or link put at the chosen
    // path since changes nothing.
    for (size_t i = 0; i < m_HdFileNames.size() && i < impl_->nameFolders.size(); ++i)
        ::unlinkat(impl_->nameFolders[i]->fd(), NameIn(m_HdFileNames[i]).c_str(), 0);
    m_HdFileNames.clear();
    impl_->nameFolders.clear();
}

std::string HdCaptureWriter::TakeFirstHdFileName() {
    std::lock_guard lock(m_csHdFile);
    if (!m_HdFileNames.empty())
        m_szHdPath = m_HdFileNames.front();
    m_HdFileNames.clear();
    impl_->nameFolders.clear();
    return m_szHdPath;
}

std::string HdCaptureWriter::HdPath() const {
    std::lock_guard lock(m_csHdFile);
    return m_szHdPath;
}

std::vector<std::string> HdCaptureWriter::HdFileNames() const {
    std::lock_guard lock(m_csHdFile);
    return m_HdFileNames;
}

uint32_t HdCaptureWriter::SliceCounter() const {
    std::lock_guard lock(m_csHdFile);
    return m_nSliceCounter;
}

uint64_t HdCaptureWriter::HdSliceBytes() const {
    std::lock_guard lock(m_csHdFile);
    return m_nHdSliceBytes;
}

RingFileHeader HdCaptureWriter::RingHeader() const {
    std::lock_guard lock(m_csHdFile);
    return m_RingHeader;
}

FileMessage HdCaptureWriter::WriteFailure() const {
    std::lock_guard lock(m_csHdFile);
    return writeFailure_;
}

}  // namespace core
