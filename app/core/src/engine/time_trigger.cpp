#include <mutex>

#include "core/engine/capture_engine.h"
#include "win/time.h"
#include "worker_thread.h"

namespace core {

void CaptureEngine::TimeTriggerThread(std::unique_ptr<TimeTriggerBlock> parameters) {
    const TimeTriggerBlock block = *parameters;
    parameters.reset();
    while (win::CurrentTime() < static_cast<int64_t>(block.date.time)) {
        // Set, or gone with the panel: end without posting.
        if (win::WaitForSingleObject(block.stopEvent, 1) != win::WAIT_TIMEOUT)
            return;
    }
    win::CriticalSectionLock lock(m_csCapture);
    if (!m_hCaptureView.load())
        return;
    (block.flag == TriggerFlag::Start ? m_bStartTriggered : m_bStopTriggered) = 1;
    Post(block.window, block.message, 0, 0);
}

void CaptureEngine::StartTimeTrigger(TriggerFlag which, const DateEventItem& date,
                                     win::UINT message) {
    // A trigger armed again must not also fire at the date it had before.
    StopTimeTrigger(which);
    TimeTriggerSlot& slot = timeTriggers_[which == TriggerFlag::Start ? 0 : 1];
    win::ResetEvent(slot.stop.get());
    auto block = std::make_unique<TimeTriggerBlock>(
        TimeTriggerBlock{m_hCaptureView.load(), slot.stop.get(), date, message, which});
    slot.thread = NamedThread("tw-trigger", win::THREAD_PRIORITY_HIGHEST,
                              [this, parameters = std::move(block)]() mutable {
                                  TimeTriggerThread(std::move(parameters));
                              });
}

void CaptureEngine::StopTimeTrigger(TriggerFlag which) {
    TimeTriggerSlot& slot = timeTriggers_[which == TriggerFlag::Start ? 0 : 1];
    if (!slot.thread.joinable())
        return;
    win::SetEvent(slot.stop.get());
    slot.thread.join();
}

}  // namespace core
