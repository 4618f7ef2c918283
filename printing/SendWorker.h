#pragma once
// A second thread for the sends of a print run: it runs one task at a time
// while the run's own thread makes the next page. Post hands a task over once
// the one before has finished; Wait returns when the last task has finished.
//
// At full speed a page takes a few hundred microseconds, about what it costs
// to wake a sleeping thread on another processor, so both sides spin for a
// short while before they sleep (on a machine with more than one processor).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tarnok {

class SendWorker {
public:
    // Whether a second thread gains anything here: more than one processor this process may use.
    // On one processor it only adds the switches between the two threads.
    static bool Overlaps();

    SendWorker();
    ~SendWorker();  // finishes the task in hand, then ends the thread
    SendWorker(const SendWorker&) = delete;
    SendWorker& operator=(const SendWorker&) = delete;

    // Waits for the task before, then starts this one. A task must not throw.
    void Post(std::function<void()> task);
    // Returns once no task is running; what the last task wrote is then visible to the caller.
    void Wait();

private:
    enum State { kIdle, kPosted, kStopping };
    // Spins, then sleeps, until the state is no longer `from`.
    State WaitWhile(State from);
    void Set(State to);
    void Loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<State> state_{kIdle};
    std::function<void()> task_;
    const bool spin_;
    std::thread thread_;
};

}  // namespace tarnok
