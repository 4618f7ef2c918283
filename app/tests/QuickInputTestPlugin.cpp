// A stand-in for the outside quick-input plug-in: it records the arguments of
// each call byte for byte, returns what the test asks, and answers from a
// thread of its own through the entry the program gave it.
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

namespace {
using AnswerFn = void (*)(uint64_t, const char*, uint32_t);
AnswerFn gAnswer = nullptr;
int gReturn = 0;
std::string gRows;
bool gAnswerEmpty = false;
uint64_t gView = 0;
std::string gPath, gTitle, gFields;
int gCalls = 0;
std::thread gWorker;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void SetDllAnswerEntry(AnswerFn entry) { gAnswer = entry; }

__attribute__((visibility("default"))) int SetDllFormPRec(const uint64_t* view, const char* path,
                                                          const char* title, const char* fields) {
    ++gCalls;
    gView = view ? *view : 0;
    gPath = path ? path : "";
    gTitle = title ? title : "";
    gFields = fields ? fields : "";
    if (gReturn != 0) return gReturn;
    if (gWorker.joinable()) gWorker.join();
    const uint64_t v = gView;
    gWorker = std::thread([v] {
        if (gAnswer)
            gAnswer(v, gAnswerEmpty ? nullptr : gRows.data(),
                    gAnswerEmpty ? 0 : static_cast<uint32_t>(gRows.size()));
    });
    return 0;
}

// ---- the test's side
__attribute__((visibility("default"))) void TestConfigure(int ret, const char* rows, int answerEmpty) {
    gReturn = ret;
    gRows = rows ? rows : "";
    gAnswerEmpty = answerEmpty != 0;
}
__attribute__((visibility("default"))) void TestLastCall(uint64_t* view, const char** path,
                                                         const char** title, const char** fields,
                                                         int* calls) {
    if (gWorker.joinable()) gWorker.join();
    *view = gView;
    *path = gPath.c_str();
    *title = gTitle.c_str();
    *fields = gFields.c_str();
    *calls = gCalls;
}
}
