#pragma once
// A DialogPrompter for headless tests: records every text it is asked to show and
// answers questions from a queue (yes when the queue is empty).

#include <deque>
#include <string>
#include <vector>

#include "core/TextHelpers.h"
#include "data/DialogPrompter.h"

namespace datatest {

struct RecordingPrompter : tarnok::DialogPrompter {
    struct Shown {
        std::string kind;  // "message", "question" or "balloon"
        int control = 0;
        std::string text;  // UTF-8
    };
    std::vector<Shown> shown;
    std::deque<bool> answers;
    bool balloonsWork = true;

    void Message(const std::u16string& text) override {
        shown.push_back({"message", 0, tarnok::WideStringToUtf8(text)});
    }
    bool AskYesNo(const std::u16string& text) override {
        shown.push_back({"question", 0, tarnok::WideStringToUtf8(text)});
        if (answers.empty()) return true;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    bool Balloon(int control, const std::u16string& text) override {
        shown.push_back({"balloon", control, tarnok::WideStringToUtf8(text)});
        return balloonsWork;
    }
    // "kind:text" of the last thing shown, "" when nothing was.
    std::string Last() const { return shown.empty() ? "" : shown.back().kind + ":" + shown.back().text; }
    void Clear() { shown.clear(); }
};

}  // namespace datatest
