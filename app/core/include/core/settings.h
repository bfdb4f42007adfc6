#pragma once

#include <cstdint>
#include <string>

#include "capture/driver_interface.h"

// The product key under HKEY_LOCAL_MACHINE that holds the settings, and that every call into
// the capture-driver interface is given.
constexpr const char* TARNWICK_PRODUCT_KEY = "SOFTWARE\\Ostrel\\Tarnwick";

// The settings record. Text fields of fixed size are NUL-terminated; the installation folder is
// a path and has no fixed limit.
struct SystemSettings {
    char Adapter[256] = {};   // name of the selected adapter
    std::string InstallDir;   // installation folder (bin, doc, info, log, tmp below it)
    uint32_t PacketNum = 0;   // packets of the memory capture buffer, 1-9999
    char SysEnv[33] = {};     // summary-list layout: time column, then ten column switches
    char Tree[65] = {};       // '1' per decoder-tree image shown expanded
    uint32_t EventNum = 0;    // records of the event log, 1-9999
    uint32_t HistoryNum = 0;  // days day logs are kept, 1-9999
    uint32_t RcvBuf = 0;      // driver receive buffer, 1-30000 (kept by the capture library)
    uint32_t PreCapNum = 0;   // pre-trigger packets, 0-25
    uint32_t AftCapNum = 0;   // post-trigger packets, 0-25
    uint32_t HdSliceNum = 0;  // bytes of one HD capture file, whole megabytes 1-4095
    uint32_t HdCyclic = 0;    // 1: one cyclic HD capture file
    uint32_t WindowLeft = 0;  // normal position of the main window; all four 0: none stored
    uint32_t WindowTop = 0;
    uint32_t WindowRight = 0;
    uint32_t WindowBottom = 0;
    uint32_t WindowShow = 0;  // its show command
};

// The ranges the System Settings sheet allows.
constexpr uint32_t SETTINGS_MAX_COUNT = 9999;  // PacketNum, EventNum, HistoryNum
constexpr uint32_t SETTINGS_MAX_TRIGGER = 25;  // PreCapNum, AftCapNum
constexpr uint32_t SETTINGS_MAX_HD_MBYTES = 4095;
constexpr uint32_t SETTINGS_MBYTE = 1u << 20;

// Reads every value of the product key into `settings`, "RcvBuf" excepted (the capture library
// keeps it). A missing key or value gives 0; the caller shows fatal 2. A value of the wrong type
// or outside its range is replaced by the nearest value the System Settings sheet allows.
int LoadSettings(SystemSettings& settings);

// Writes every value back, "RcvBuf" through the library's DriverSetPara when it is bound. Each
// failed write shows error 103 and the others are written all the same. 1 when all succeeded.
int SaveSettings(const SystemSettings& settings, DriverSetParaProc driverSetPara);

// The checks LoadSettings applies, for a record from anywhere.
void MendSettings(SystemSettings& settings);

// "%u,%u,%u,%u,%u" of the main window's position and show command; an empty text sets none.
void ParseWindowPlacement(const char* text, SystemSettings& settings);
