/*
 * Collects quick-input answers from any thread into one process-wide queue. Entry builds an answer
 * and pushes it, Push wakes waiters and the notify callback, and Drain empties the queue on the
 * user-interface thread.
 */
#include "app/QuickInput.h"

#include <chrono>

QuickInputAnswers& QuickInputAnswers::Instance() {
    static QuickInputAnswers answers;
    return answers;
}

void QuickInputAnswers::Entry(uint64_t view, const char* data, uint32_t size) {
    QuickInputAnswer a;
    a.view = view;
    // A null pointer or a zero size marks the answer empty and leaves rows empty.
    a.empty = data == nullptr || size == 0;
    if (!a.empty) a.rows.assign(data, size);
    Instance().Push(std::move(a));
}

void QuickInputAnswers::Push(QuickInputAnswer answer) {
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(answer));
        // notify is copied under the lock and called after it is released, so a callback that
        // drains or calls SetNotify does not deadlock on mutex_.
        notify = notify_;
    }
    cv_.notify_all();
    if (notify) notify();
}

void QuickInputAnswers::Drain(const std::function<void(QuickInputAnswer&)>& handle) {
    std::deque<QuickInputAnswer> taken;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the queue out lets handle run without the lock, so new answers can be pushed
        // meanwhile.
        taken.swap(queue_);
    }
    for (auto& a : taken) handle(a);
}

void QuickInputAnswers::SetNotify(std::function<void()> notify) {
    std::lock_guard<std::mutex> lock(mutex_);
    notify_ = std::move(notify);
}

bool QuickInputAnswers::WaitForAnswer(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue_.empty(); });
}
