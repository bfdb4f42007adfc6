#pragma once

#include <cstdint>
#include <string>

#include "tw/export.h"
#include "win/handle.h"
#include "win/time.h"
#include "win/types.h"

// The registry: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, each kept in one file in the registry
// folder (environment variable TARNWICK_REGISTRY, else $XDG_CONFIG_HOME/tarnwick/registry, else
// ~/.config/tarnwick/registry). Key and value names compare without regard to case and keep the
// spelling they were created with. Every change is written at once, atomically (temporary file,
// then rename); a file that cannot be read whole is refused (ERROR_REGISTRY_CORRUPT when it is
// damaged, ERROR_REGISTRY_IO_FAILED when it is not a regular file) and is never overwritten.
// Calls return a Win32 status (ERROR_SUCCESS...) and leave the last error alone. Thread-safe.
// Subkeys enumerate in case-insensitive name order, values in the order they were created.
namespace win {

struct RegistryKeyTag;
using HKEY = RegistryKeyTag*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t{0x80000003});

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM WRITE_DAC = 0x00040000;
constexpr REGSAM WRITE_OWNER = 0x00080000;
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
// Kept in memory only, for this run: what the stand-in drivers describe at start-up.
constexpr DWORD REG_OPTION_VOLATILE = 1;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opening with a right that changes the registry (KEY_SET_VALUE, KEY_CREATE_SUB_KEY, DELETE,
// WRITE_DAC, WRITE_OWNER, KEY_CREATE_LINK) needs write permission on the root's file: this is
// what "the user may write the machine's registry" means here. A null or empty subKey opens
// another handle to `key`.
TW_API LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM desired, PHKEY result);
// Creates every missing key on the path; `disposition` (may be nullptr) tells which happened.
// A key name longer than 255 characters or a key more than 512 names below its root is refused
// with ERROR_INVALID_PARAMETER (a file holding one is refused the same way when it is read).
TW_API LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass,
                           DWORD options, REGSAM desired, const SECURITY_ATTRIBUTES* security,
                           PHKEY result, DWORD* disposition);
TW_API LONG RegCloseKey(HKEY key);

// With data nullptr: the size in *dataSize. With a buffer smaller than the value:
// ERROR_MORE_DATA and the needed size in *dataSize (the buffer is left as it was). A null or
// empty name is the key's default value.
TW_API LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type,
                            BYTE* data, DWORD* dataSize);
// Stores the dataSize bytes as they are (a REG_SZ caller counts its terminator). More than 1 MB is
// refused with ERROR_INVALID_PARAMETER; a change that would make the root's file larger than
// what is read back fails with ERROR_NOT_ENOUGH_QUOTA and leaves the file as it was.
TW_API LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type,
                          const BYTE* data, DWORD dataSize);
TW_API LONG RegDeleteValue(HKEY key, const char* valueName);
// Deletes a key without subkeys (ERROR_ACCESS_DENIED when it has some).
TW_API LONG RegDeleteKey(HKEY key, const char* subKey);

// nameSize: in, the buffer size in characters; out, the name's length without its terminator.
// ERROR_MORE_DATA when the name does not fit, ERROR_NO_MORE_ITEMS past the last subkey. Keys
// have no class here (an empty one is returned) and a last-write time of 0.
TW_API LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved,
                         char* keyClass, DWORD* keyClassSize, FILETIME* lastWriteTime);
// Name as RegEnumKeyEx, data as RegQueryValueEx; ERROR_MORE_DATA when either does not fit.
TW_API LONG RegEnumValue(HKEY key, DWORD index, char* valueName, DWORD* valueNameSize,
                         DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);

// Forgets the registry held in memory: the next call reads the folder named by the environment
// anew. Handles opened before stay valid to close but fail every other call with
// ERROR_KEY_DELETED. For tests (win_testing::RegistrySandbox) and nothing else.
TW_API void ResetRegistry();

// The folder the registry is read from, and the file of a root key (empty for other keys).
TW_API std::string RegistryFolder();
TW_API std::string RegistryFilePath(HKEY root);

}  // namespace win
