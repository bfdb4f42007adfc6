#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/engine/capture_engine.h"
#include "win/handle.h"

// The application object's life without its windows: the single-instance guard, the settings,
// the capture library and the driver, the adapters, the alias database, the day-log purge and
// the worker threads at start-up, and their orderly end at shut-down.
namespace core {

// The name of the single-instance mutex.
constexpr const char* SINGLE_INSTANCE_NAME = "HOLVEK";

struct CommandLineInfo {
    bool splash = true;    // "--nosplash" (or "-nosplash", "/nosplash") turns it off
    std::string fileName;  // a capture file to open in a decoder window
};
CommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

// What start-up asks of the windows.
class StartupWindows {
  public:
    virtual ~StartupWindows() = default;
    // The "System Settings" sheet on `settings`; IDOK when they were changed.
    virtual int ShowSystemSettings(SystemSettings& settings) = 0;
};

// The name of a day log the date dialog would list ("YYYYMMDD.trf", a real date), else false.
bool IsDayLogName(const std::string& name, TimeFields& date);

class QuendleCore {
  public:
    explicit QuendleCore(MessagePoster* poster = nullptr);
    virtual ~QuendleCore();
    QuendleCore(const QuendleCore&) = delete;
    QuendleCore& operator=(const QuendleCore&) = delete;

    // The steps up to the worker threads; FALSE ends the program (ExitInstance still runs).
    int InitInstance(const CommandLineInfo& commandLine);
    int ExitInstance();

    int EnumerateAdapters();
    int LoadAliasDatabases();
    void PurgeLogFolder();
    void PurgeTmpFolder();
    int OpenCurrentAdapter();
    int InstallNt5Driver();
    int RemoveNt4DriverKeys();
    void RestartSystem();

    CaptureEngine m_Engine;
    win::UniqueHandle m_hMutex;
    int m_bDriverLoaded = 0;
    std::string m_szSavedDir;
    char m_szSubProgram[32] = {};
    bool m_bSplashEnabled = true;
    int m_bRestartRequested = 0;
    StartupWindows* m_pStartupWindows = nullptr;  // none: the fallback sheet is not shown

  private:
    int RunStartupSteps(const CommandLineInfo& commandLine);
    void SelectAdapter();
    void ReadApplicationPorts();
    std::string InstallPath(const char* relative) const;
    bool AskDriverUpdate(int osKind);
};

// The free bytes of the volume that holds a path; false when it cannot be asked.
using FreeSpaceQuery = std::function<bool(const std::string& path, uint64_t& freeBytes)>;
FreeSpaceQuery DefaultFreeSpaceQuery();

// HD capture stops below this many free bytes.
constexpr uint64_t DISK_LOW_LIMIT = 0x6400000;
// The capture view's command that stops HD capture for a full disk.
constexpr win::UINT ID_DISK_LOW_STOP = 1002;

// The main frame's one-second timer, without the frame.
class FrameTimerRules {
  public:
    struct Tick {
        bool reportFatal = false;  // show error 1 and close without the exit question
        bool diskLow = false;      // post ID_DISK_LOW_STOP to the capture view
        // The watchdog's open of the adapter failed at its first use: tell it (fatal 10), once
        // until a first use works again.
        bool adapterUnusable = false;
    };
    FrameTimerRules(CaptureEngine& engine, FreeSpaceQuery query)
        : engine_(engine), query_(std::move(query)) {}

    Tick OnTimer();
    void SetFreeSpaceQuery(FreeSpaceQuery query) { query_ = std::move(query); }
    bool Closing() const { return closing_; }
    void SetClosing() { closing_ = true; }

  private:
    CaptureEngine& engine_;
    FreeSpaceQuery query_;
    bool closing_ = false;
    int diskTicks_ = 10;
};

}  // namespace core
