#pragma once

#include <atomic>
#include <memory>

#include "drivers_core/binding.h"
#include "win/device_io.h"

// snare2000, the NDIS protocol driver: a control device that tells whether the driver is bound,
// and one device per bound adapter, read and written as a file, with NDIS requests.
namespace drivers {

class ProtocolControlFile : public win::DeviceFile {
  public:
    win::DWORD control(win::DWORD controlCode, void* buffer, win::DWORD inSize, win::DWORD outSize,
                       win::DWORD* returned) override;
};

class ProtocolControlDevice : public win::Device {
  public:
    std::shared_ptr<win::DeviceFile> open(win::DWORD, win::DWORD, win::DWORD, win::DWORD,
                                          win::DWORD* error) override;
};

class ProtocolAdapterFile : public win::DeviceFile {
  public:
    explicit ProtocolAdapterFile(std::shared_ptr<Binding> binding) : binding_(std::move(binding)) {}
    ~ProtocolAdapterFile() override;

    win::DWORD control(win::DWORD controlCode, void* buffer, win::DWORD inSize, win::DWORD outSize,
                       win::DWORD* returned) override;
    win::DWORD read(void* buffer, win::DWORD size, win::DWORD* read) override;
    win::DWORD write(const void* buffer, win::DWORD size, win::DWORD* written) override;
    win::DWORD waitInput(int wakeFd, win::DWORD milliseconds) override;
    void handleClosed() override;

  private:
    win::DWORD description(void* buffer, win::DWORD outSize, win::DWORD* returned);
    win::DWORD oidRequest(bool set, void* buffer, win::DWORD inSize, win::DWORD outSize,
                          win::DWORD* returned);

    std::shared_ptr<Binding> binding_;
    std::atomic<uint32_t> packetFilter_{0};
};

class ProtocolAdapterDevice : public win::Device {
  public:
    explicit ProtocolAdapterDevice(std::shared_ptr<Adapter> adapter)
        : adapter_(std::move(adapter)) {}
    std::shared_ptr<win::DeviceFile> open(win::DWORD, win::DWORD, win::DWORD, win::DWORD,
                                          win::DWORD* error) override;

  private:
    std::shared_ptr<Adapter> adapter_;
};

// The receive-buffer size the driver reads from its Parameters key at each open.
uint32_t ProtocolReceiveBufferSetting();

}  // namespace drivers
