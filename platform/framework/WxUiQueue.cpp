#include "platform/framework/WxUiQueue.h"

#include <wx/app.h>

#include <thread>

#include "platform/framework/UiThreadQueue.h"

namespace framework {

void ConnectUiThreadQueueToWx() {
    UiThreadQueue& queue = UiThreadQueue::Instance();
    queue.SetUiThread(std::this_thread::get_id());
    // CallAfter queues an event, which is safe from any thread.
    queue.SetWakeUp([] {
        if (wxTheApp) wxTheApp->CallAfter([] { UiThreadQueue::Instance().ProcessPending(); });
    });
}

}  // namespace framework
