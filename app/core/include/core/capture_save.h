#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/driver_records.h"
#include "core/file_message.h"

namespace core {

// One packet to be saved: its time stamp and frame bytes.
struct CapturePacketRef {
    PacketTime time{};
    uint32_t length = 0;
    const uint8_t* frame = nullptr;
};

// Writes a version-1 capture file: into a temporary file beside the target, renamed over it by
// Commit, so that a failed save never loses the file that was there. Writes are buffered. Each
// failure shows its message once (202/203 at creation, 201/203 while writing, warning 1003 on a
// full disk) and makes the later calls fail.
class CaptureFileWriter {
  public:
    CaptureFileWriter();
    ~CaptureFileWriter();  // a save that was not committed leaves no temporary file behind
    CaptureFileWriter(const CaptureFileWriter&) = delete;
    CaptureFileWriter& operator=(const CaptureFileWriter&) = delete;

    // A relative path is taken relative to `installDir`, the program's current folder.
    int Create(const std::string& path, const std::string& installDir);
    int Append(PacketTime time, std::span<const uint8_t> frame);
    // Writes the end record and puts the file in place of the target.
    int Commit();

  private:
    struct Impl;
    int Fail(FileMessage message);
    int Flush();

    std::unique_ptr<Impl> impl_;
};

// The whole save of a decoder window's packets, in list order. 1 saved, 0 failed (shown).
int SaveCaptureFile(const std::string& path, const std::string& installDir,
                    std::span<const CapturePacketRef> packets);

}  // namespace core
