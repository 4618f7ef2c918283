#pragma once
// The one way worker threads reach windows: they send or post messages through
// this queue, and the user-interface thread handles them when it drains it (the
// wx program wakes it for that; modal loops drain it too). Windows are known by
// ids from a registry of live windows, never by pointers: a message to a window
// that has gone is dropped, and a worker blocked in Send is released.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace framework {

using WindowId = uint64_t;  // 0: no window

class UiMessageTarget {
public:
    virtual ~UiMessageTarget() = default;
    virtual intptr_t HandleUiMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
};

class UiThreadQueue {
public:
    // The process's queue; its user-interface thread is the first thread that asks for it, or the
    // one given to SetUiThread.
    static UiThreadQueue& Instance();
    UiThreadQueue();
    ~UiThreadQueue();
    UiThreadQueue(const UiThreadQueue&) = delete;
    UiThreadQueue& operator=(const UiThreadQueue&) = delete;

    void SetUiThread(std::thread::id id);
    bool IsUiThread() const;
    // Called (from any thread) when a message is queued, to wake the user-interface thread.
    void SetWakeUp(std::function<void()> wake);

    // User-interface thread: a window enters or leaves the registry. Leaving drops the messages
    // still queued for it and releases their senders.
    WindowId Register(UiMessageTarget* target);
    void Unregister(WindowId id);
    bool IsAlive(WindowId id) const;

    // Any thread. False when the window is not (or no longer) registered.
    bool Post(WindowId id, unsigned message, uintptr_t wParam = 0, intptr_t lParam = 0);
    // Blocks until the user-interface thread has handled the message (handled directly when called
    // on that thread). False, result untouched, when the window is gone before it is handled, or the
    // queue shuts down.
    bool Send(WindowId id, unsigned message, uintptr_t wParam, intptr_t lParam, intptr_t* result = nullptr);

    // User-interface thread: handles every queued message in order; returns how many reached a window.
    size_t ProcessPending();
    // Drops everything queued and releases every waiting sender; later sends and posts fail.
    void Shutdown();
    size_t PendingCount() const;

private:
    struct Waiter {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool handled = false;
        intptr_t result = 0;
    };
    struct Message {
        WindowId id;
        unsigned message;
        uintptr_t wParam;
        intptr_t lParam;
        std::shared_ptr<Waiter> waiter;  // null for a post
    };
    static void Finish(const std::shared_ptr<Waiter>& w, bool handled, intptr_t result);

    mutable std::mutex mutex_;
    std::thread::id uiThread_;
    std::function<void()> wake_;
    std::map<WindowId, UiMessageTarget*> windows_;
    WindowId nextId_ = 1;
    std::deque<Message> queue_;
    bool shutDown_ = false;
};

// Registers a window for its lifetime.
class UiWindowRegistration {
public:
    explicit UiWindowRegistration(UiMessageTarget* target, UiThreadQueue& queue = UiThreadQueue::Instance())
        : queue_(queue), id_(queue.Register(target)) {}
    ~UiWindowRegistration() { queue_.Unregister(id_); }
    UiWindowRegistration(const UiWindowRegistration&) = delete;
    UiWindowRegistration& operator=(const UiWindowRegistration&) = delete;
    WindowId Id() const { return id_; }

private:
    UiThreadQueue& queue_;
    WindowId id_;
};

}  // namespace framework
