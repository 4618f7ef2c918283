#include "printing/SendWorker.h"

#include <sched.h>

#include <chrono>

namespace tarnok {
namespace {

// Long enough to cover the making of one page, short enough that an idle worker sleeps at once.
constexpr auto kSpin = std::chrono::microseconds(300);

}  // namespace

bool SendWorker::Overlaps() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return std::thread::hardware_concurrency() > 1;
}

SendWorker::SendWorker() : spin_(Overlaps()), thread_([this] { Loop(); }) {}

SendWorker::~SendWorker() {
    WaitWhile(kPosted);
    Set(kStopping);
    thread_.join();
}

SendWorker::State SendWorker::WaitWhile(State from) {
    State now = state_.load(std::memory_order_acquire);
    if (now != from) return now;
    if (spin_) {
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (unsigned n = 1;; ++n) {
            now = state_.load(std::memory_order_acquire);
            if (now != from) return now;
            if (n % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        }
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return state_.load(std::memory_order_acquire) != from; });
    return state_.load(std::memory_order_acquire);
}

void SendWorker::Set(State to) {
    {
        // Under the lock, so that a side about to sleep either sees the change or is woken by it.
        std::lock_guard<std::mutex> lock(mutex_);
        state_.store(to, std::memory_order_release);
    }
    changed_.notify_all();
}

void SendWorker::Post(std::function<void()> task) {
    WaitWhile(kPosted);
    task_ = std::move(task);
    Set(kPosted);
}

void SendWorker::Wait() { WaitWhile(kPosted); }

void SendWorker::Loop() {
    for (;;) {
        if (WaitWhile(kIdle) == kStopping) return;
        task_();
        task_ = nullptr;
        Set(kIdle);
    }
}

}  // namespace tarnok
