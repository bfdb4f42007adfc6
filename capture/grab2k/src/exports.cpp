#include "adapter_io.h"
#include "capture/common/exported.h"
#include "capture/common/os_family.h"
#include "capture/common/registry_values.h"
#include "capture/driver_interface.h"
#include "drivers/snare_ioctl.h"
#include "grab2k_state.h"

namespace {

grab2k::ProtocolAdapterBlock* Block(AdapterHandleBlock* block) {
    return reinterpret_cast<grab2k::ProtocolAdapterBlock*>(block);
}

}  // namespace

extern "C" {

int LoadDriver(const char*) {
    return capture::Exported(0, [] { return grab2k::StartDriverService(); });
}

int UnloadDriver(void) {
    return 1;
}

void SubProName(char* name, uint32_t* major, uint32_t* minor) {
    capture::SetSubProgram(name, major, minor, "Windows2000");
}

int CheckDrverConsistency(void) {
    return capture::Exported(-1, [] { return grab2k::CheckConsistency(); });
}

int CheckOS(void) {
    return capture::Exported(
        0, [] { return capture::RunningOnNtPlatform() && capture::NtMajorVersion() == 5 ? 1 : 0; });
}

int DriverGetPara(const char*, const char* valueName, uint32_t* value) {
    return capture::Exported(static_cast<int>(win::ERROR_GEN_FAILURE), [&] {
        return static_cast<int>(
            capture::ReadMachineDword(grab2k::kParametersKey, valueName, value));
    });
}

int DriverSetPara(const char*, const char* valueName, const uint32_t* value) {
    return capture::Exported(static_cast<int>(win::ERROR_GEN_FAILURE), [&] {
        if (!value)
            return static_cast<int>(win::ERROR_INVALID_PARAMETER);
        return static_cast<int>(
            capture::WriteMachineDword(grab2k::kParametersKey, valueName, *value));
    });
}

int DriverGetAdapterNames(char* buffer, uint32_t* length) {
    return capture::Exported(-1, [&] { return grab2k::ReadAdapterNames(buffer, length); });
}

AdapterHandleBlock* DriverOpenAdapter(const char*, const char* name) {
    return capture::Exported(static_cast<AdapterHandleBlock*>(nullptr), [&] {
        return reinterpret_cast<AdapterHandleBlock*>(grab2k::OpenAdapter(name));
    });
}

void DriverCloseAdapter(AdapterHandleBlock* block) {
    capture::ExportedVoid([&] { grab2k::CloseAdapter(Block(block)); });
}

int DriverGetDriverVersion(AdapterHandleBlock* block, uint32_t* major, uint32_t* minor) {
    return capture::Exported(0,
                             [&] { return grab2k::GetDriverVersion(Block(block), major, minor); });
}

int DriverGetAdapterInfo(AdapterHandleBlock* block, char* description, uint8_t* mac,
                         uint32_t* linkSpeed) {
    return capture::Exported(
        0, [&] { return grab2k::GetAdapterInfo(Block(block), description, mac, linkSpeed); });
}

int DriverReadAdapter(AdapterHandleBlock* block, void* buffer, uint32_t size, uint32_t* got) {
    return capture::Exported(0,
                             [&] { return grab2k::ReadAdapter(Block(block), buffer, size, got); });
}

int DriverWaitAdapter(AdapterHandleBlock* block, void* stopEvent, uint32_t milliseconds) {
    return capture::Exported(DRIVER_WAIT_CANNOT_TELL, [&] {
        return grab2k::WaitAdapter(Block(block), stopEvent, milliseconds);
    });
}

int DriverWriteAdapter(AdapterHandleBlock* block, const void* frame, uint32_t length,
                       uint32_t* sent) {
    return capture::Exported(
        0, [&] { return grab2k::WriteAdapter(Block(block), frame, length, sent); });
}

int DriverGetLog(AdapterHandleBlock* block, DriverLog* log) {
    return capture::Exported(0, [&] { return grab2k::GetLog(Block(block), log); });
}

int DriverResetLog(AdapterHandleBlock* block) {
    return capture::Exported(0, [&] { return grab2k::ResetLog(Block(block)); });
}

int DriverOidQuery(AdapterHandleBlock* block, OidRequestRecord* record) {
    return capture::Exported(
        0, [&] { return grab2k::OidRequest(Block(block), snare::PROT_IOCTL_OID_QUERY, record); });
}

int DriverOidRequest(AdapterHandleBlock* block, OidRequestRecord* record) {
    return capture::Exported(
        0, [&] { return grab2k::OidRequest(Block(block), snare::PROT_IOCTL_OID_SET, record); });
}

}  // extern "C"
