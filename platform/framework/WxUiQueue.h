#pragma once
// Joins the UI-thread queue (UiThreadQueue.h) to the wx event loop: whenever a
// worker queues a message, the running loop (the main one or any modal one) is
// woken and drains the queue. Call once on the user-interface thread after the
// wx application is up.

namespace framework {

void ConnectUiThreadQueueToWx();

}  // namespace framework
