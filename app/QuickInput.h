#pragma once
// The outside quick-input plug-in: a shared library beside the program,
// loaded by its absolute path only. The program hands it the label's
// identity and data-field list (UTF-8); the plug-in answers, on any thread and
// whenever it likes, by calling the answer entry the program gave it with
// UTF-8 print rows for a design view. Answers are queued and taken on the
// user-interface thread, where a view that has gone in the meantime drops its
// answer.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

inline constexpr char kQuickInputFile[] = "QOVDataPrint.so";
inline constexpr char kQuickInputExport[] = "SetDllFormPRec";
inline constexpr char kQuickInputAnswerExport[] = "SetDllAnswerEntry";

// int SetDllFormPRec(const uint64_t* view, const char* path, const char* title, const char* fields): 0
// accepted.
using SetDllFormPRecFn = int (*)(const uint64_t*, const char*, const char*, const char*);
// The program's answer entry: (view, bytes, byte count).
using QuickInputAnswerFn = void (*)(uint64_t, const char*, uint32_t);
// void SetDllAnswerEntry(QuickInputAnswerFn): the plug-in keeps the entry for its answers.
using SetDllAnswerEntryFn = void (*)(QuickInputAnswerFn);

namespace quickinput {
inline constexpr const char16_t* kLoadFailed = u"快速录入插件加载失败！";
inline constexpr const char16_t* kNoDataSource = u"当前标签没有数据源，无法执行快速录入！";
inline constexpr const char16_t* kNoEntry = u"找不到函数指针！";
inline constexpr const char16_t* kNotLoaded = u"QOVDataPrint.dll 装载失败！";
inline constexpr const char16_t* kCallFailed = u"SetDllFormPRec failed with code %d.";
inline constexpr const char16_t* kEmptyAnswer = u"OnCopyData";
}  // namespace quickinput

struct QuickInputAnswer {
    uint64_t view = 0;
    std::string rows;  // UTF-8 print rows; may be empty (a malformed answer)
    bool empty = false;
};

// The process's queue of answers. The answer entry may run on any thread.
class QuickInputAnswers {
public:
    static QuickInputAnswers& Instance();
    static void Entry(uint64_t view, const char* data, uint32_t size);

    void Push(QuickInputAnswer answer);
    // Takes every queued answer on the calling (user-interface) thread.
    void Drain(const std::function<void(QuickInputAnswer&)>& handle);
    // Called after each push (the program wakes its loop); may be empty.
    void SetNotify(std::function<void()> notify);
    // Waits up to timeoutMs for an answer to be queued (tests, and loops that block).
    bool WaitForAnswer(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<QuickInputAnswer> queue_;
    std::function<void()> notify_;
};
