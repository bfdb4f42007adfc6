#pragma once

#include <string>
#include <vector>

#include "tw/export.h"
#include "win/types.h"

// Everything that asks a person something goes through one Presenter: message boxes, yes/no
// questions, the open/save file chooser and the event pump. The windowed program installs the Qt
// one, tests install a scripted one; with none installed, texts go to standard error and every
// question takes its default answer.
namespace win {

// Button and icon flags of a message box, and its results, with the Win32 values.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// What a file dialog chooses. A dialog of a kind other than Other opens, this run, in the
// folder last chosen in a dialog of its kind, unless its request names a folder itself.
enum class FileKind { Other, Captures, Filters, Packets, Exports };

// One open or save file dialog. `filter` is in the MFC form "Text (*.txt)|*.txt|All (*.*)|*.*||".
struct FileDialogRequest {
    bool open = true;              // false: a save dialog
    std::string title;             // empty: the toolkit's default
    std::string defaultExtension;  // without the dot; appended when the name has none
    std::string fileName;          // initial name; on success the chosen full path
    std::string filter;
    std::string initialDirectory;
    bool overwritePrompt = true;  // save: ask before replacing a file
    bool fileMustExist = true;    // open: only existing files
    FileKind kind = FileKind::Other;
};

class Presenter {
  public:
    virtual ~Presenter() = default;
    // Shows a modal box with the text and caption (bytes in the ANSI code page); returns the
    // button pressed (IDOK, IDYES, ...).
    virtual int messageBox(HWND owner, const std::string& text, const std::string& caption,
                           UINT type) = 0;
    // Returns true with request.fileName set to the chosen path, false when cancelled.
    virtual bool chooseFile(FileDialogRequest& request) = 0;
    // Dispatches up to `maxMessages` pending window messages of the calling thread.
    virtual void pumpEvents(int maxMessages) = 0;
    // Opens a path or address with the desktop's handler for it; false when nothing opened it.
    virtual bool openTarget(const std::string& target) {
        (void)target;
        return false;
    }
};

// Installs the process-wide presenter (nullptr: back to standard error and default answers).
// Returns the one it replaces.
TW_API Presenter* SetPresenter(Presenter* presenter);
TW_API Presenter* GetPresenter();

TW_API int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
// Asks the presenter, starting in the folder of the request's kind (FileFolders).
TW_API bool ChooseFile(FileDialogRequest& request);
TW_API void PumpEvents(int maxMessages);

// The shell's "open": above 32 when the target was handed to its handler, else an error value
// of 32 or less (without a presenter the request goes to standard error and fails).
constexpr int SHELL_OPEN_FAILED = 2;
constexpr int SHELL_OPEN_DONE = 42;
TW_API int ShellOpen(const char* target);

}  // namespace win
