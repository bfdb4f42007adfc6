#include "core/decoder/window_filter.h"

#include "core/decoder/decoder_document.h"
#include "core/decoder/direct_decoding.h"

namespace core {

void OnFilterChanged(DecoderDocument& document, CaptureEngine& engine, win::HWND listView) {
    document.SetFilter(document.m_Filter);
    DirectDecoding::FilterChanged(engine, document, listView);
}

int OnSetFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView,
                FilterDialogFunction dialog) {
    if (!dialog("Filter Settings", &document.m_Filter))
        return 0;
    OnFilterChanged(document, engine, listView);
    return 1;
}

void OnClearFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView) {
    ResetFilter(&document.m_Filter);
    OnFilterChanged(document, engine, listView);
    document.m_bFilterSet = 0;
}

int OnOpenFilter(DecoderDocument& document, CaptureEngine& engine, win::HWND listView) {
    if (!ReadFilter(&document.m_Filter))
        return 0;
    OnFilterChanged(document, engine, listView);
    return 1;
}

int OnSaveFilter(const DecoderDocument& document) {
    return WriteFilter(&document.m_Filter);
}

void OnToggleLoadingFilter(DecoderDocument& document) {
    document.m_bLoadingFilter = document.m_bLoadingFilter ? 0 : 1;
}

bool LoadingFilterChecked(const DecoderDocument& document) {
    return document.m_bLoadingFilter != 0;
}

}  // namespace core
