#pragma once

#include "netutil/filter_settings.h"
#include "win/types.h"

namespace core {

class CaptureEngine;
class DecoderDocument;

// Command ids of the filter menu.
enum WindowFilterCommand : int {
    ID_SET_FILTER = 32792,
    ID_CLEAR_FILTER = 32822,
    ID_OPEN_FILTER = 32818,
    ID_SAVE_FILTER = 32819,
    ID_LOADING_FILTER = 32794,
};

// The filter sheet: 1 on OK with `record` edited (FilterDlg in the program).
using FilterDialogFunction = int (*)(const char* caption, FilterSettings* record);

// The window's filter changed: decoded again, the filter-set flag follows, and when `listView`
// runs direct decoding the engine's capture filter becomes it at once.
void OnFilterChanged(DecoderDocument& document, CaptureEngine& engine, win::HWND listView);
// Set Filter Settings: the sheet "Filter Settings" on the window's filter. 1 on OK.
int OnSetFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView,
                FilterDialogFunction dialog);
void OnClearFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView);
// Open and Save through the filter file dialogs; 1 when a file was read or written.
int OnOpenFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView);
int OnSaveFilter(const DecoderDocument& document);
// The loading filter acts at the next page load; the menu item is checked while it is on.
void OnToggleLoadingFilter(DecoderDocument& document);
bool LoadingFilterChecked(const DecoderDocument& document);

}  // namespace core
