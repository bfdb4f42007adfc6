#include "core/decoder/direct_decoding.h"

#include <mutex>
#include <new>

#include "core/decoder/decoder_document.h"
#include "core/decoder/summary_rows.h"
#include "core/engine/capture_engine.h"
#include "msgbox/msgbox.h"

namespace core {

int DirectDecoding::Start(CaptureEngine& engine, DecoderDocument& document, SummaryTextStore& rows,
                          win::HWND listView, const SaveQuestion& askToSave) {
    if (engine.DirectDecodeView() != nullptr)
        return 0;
    if (askToSave && !askToSave())
        return 0;
    document.ResetPaging();
    savedFilter_.reset(new (std::nothrow) FilterSettings);
    if (!savedFilter_) {
        ErrMessage(101);
        return 0;
    }
    *savedFilter_ = engine.GetCaptureFilter();
    {
        win::CriticalSectionLock lock(engine.GlobalLock());
        engine.SetDirectDecodeView(listView);
        engine.ReplaceCaptureFilter(document.m_Filter);
        engine.EmptyCaptureBuffers();
        engine.ClearStopTriggered();
        engine.SetCaptureState(CAPTURE_RUNNING);
    }
    document.SetFilter(document.m_Filter);
    rows.Reset(document.m_szSummarySettings, engine.CopySettings().PacketNum);
    rowCount_ = 0;
    lastAutoScroll_ = document.m_bAutoScroll;
    return 1;
}

DirectDecodeStep DirectDecoding::Step(CaptureEngine& engine, DecoderDocument& document,
                                      SummaryTextStore& rows, win::HWND listView) {
    DirectDecodeStep step;
    if (engine.DirectDecodeView() != listView)
        return step;
    if (document.TakeNextCapturedPacket(engine)) {
        // The new row is the document's last packet, whatever was removed from it meanwhile.
        const uint32_t row = document.PacketCount() - 1;
        rows.FillRow(*document.PacketAt(row), row);
        rowCount_ = row + 1;
        step.took = true;
        step.firstRow = rowCount_ == 1;
        step.scrollToRow = document.m_bAutoScroll == 1;
    }
    // Checked whether or not a packet came: once the limit is lowered below the rows shown, the
    // engine keeps no more packets, and the run would never end.
    uint32_t limit = 0;
    {
        win::CriticalSectionLock lock(engine.GlobalLock());
        limit = engine.Settings().PacketNum;
    }
    if (rowCount_ >= limit) {
        Stop(engine, listView);
        step.stopped = true;
    }
    if (document.m_bAutoScroll != lastAutoScroll_) {
        if (document.m_bAutoScroll == 1)
            step.scrollToRow = true;
        lastAutoScroll_ = document.m_bAutoScroll;
    }
    return step;
}

int DirectDecoding::Stop(CaptureEngine& engine, win::HWND listView) {
    if (listView == nullptr || engine.DirectDecodeView() != listView)
        return 0;
    win::CriticalSectionLock lock(engine.GlobalLock());
    engine.SetCaptureState(CAPTURE_IDLE);
    engine.SetDirectDecodeView(nullptr);
    engine.ResetSinceStartCounts();
    if (savedFilter_)
        engine.ReplaceCaptureFilter(*savedFilter_);
    savedFilter_.reset();
    return 1;
}

void DirectDecoding::FilterChanged(CaptureEngine& engine, const DecoderDocument& document,
                                   win::HWND listView) {
    if (listView != nullptr && engine.DirectDecodeView() == listView)
        engine.SetCaptureFilter(document.m_Filter);
}

}  // namespace core
