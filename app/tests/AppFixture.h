#pragma once
// Shared pieces of the program-core tests: a temporary data root, a dialog
// service that records what it shows and answers from scripts, a frame that
// records its panes, and a clock the test moves.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "app/ClientData.h"
#include "app/ShellServices.h"
#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/tests/LibraryFixture.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"
#include "platform/win/System.h"

namespace apptest {

namespace fs = std::filesystem;

// The library tests' temporary folder and files, shared with these tests.
using librarytest::TempDir;
using librarytest::WriteEmptyLabel;
using librarytest::WriteSolidPng;

struct RecordingDialogs : ShellDialogs {
    std::vector<std::u16string> messages;
    std::vector<std::u16string> questions;
    std::deque<bool> yesNo;  // answers; Yes when empty
    std::deque<std::u16string> savePaths;
    std::vector<tarnok::FileDialogSpec> saveSpecs;
    bool paperWizardOk = true;
    tarnok::DPaper paper;
    std::deque<SaveLabelChoice> saveLabel;  // cancelled when empty
    int saveLabelRuns = 0;
    std::vector<tarnok::PrintJob> printJobs;
    std::vector<int> printOffers;
    std::function<void()> duringPrint;
    bool sampleOk = true;
    bool dataSetOk = true;
    std::u16string dataSetName;
    std::map<std::u16string, int> dataSetTypes;

    RecordingDialogs() {
        paper.labelWidth = 6000;
        paper.labelHeight = 4000;
        tarnok::NewGuidStringW(paper.id);
    }
    // Messages and questions are kept apart; questions take their answers from yesNo.
    tarnok::MsgAnswer MessageBox(const std::u16string& text, tarnok::MsgButtons buttons) override {
        if (buttons != tarnok::MsgButtons::YesNo && buttons != tarnok::MsgButtons::YesNoCancel) {
            messages.push_back(text);
            return tarnok::MsgAnswer::Ok;
        }
        questions.push_back(text);
        bool yes = yesNo.empty() || yesNo.front();
        if (!yesNo.empty()) yesNo.pop_front();
        return yes ? tarnok::MsgAnswer::Yes : tarnok::MsgAnswer::No;
    }
    bool OpenFile(const tarnok::FileDialogSpec&, std::u16string&) override { return false; }
    bool SaveFile(const tarnok::FileDialogSpec& spec, std::u16string& path) override {
        saveSpecs.push_back(spec);
        if (savePaths.empty()) return false;
        path = savePaths.front();
        savePaths.pop_front();
        return true;
    }
    bool RunPaperWizard(int, tarnok::DPaper& params) override {
        if (paperWizardOk) params = paper;
        return paperWizardOk;
    }
    bool RunSaveLabelDialog(const std::u16string&, SaveLabelChoice& out) override {
        ++saveLabelRuns;
        if (saveLabel.empty()) return false;
        out = saveLabel.front();
        saveLabel.pop_front();
        return true;
    }
    void RunPrintDialog(int offer, const tarnok::PrintJob& job) override {
        printOffers.push_back(offer);
        printJobs.push_back(job);
        if (duringPrint) duringPrint();
    }
    bool RunSamplePrint(tarnok::UIBaseCanvas&, const std::u16string&, int) override { return sampleOk; }
    bool ChooseDataSet(std::u16string& name, std::map<std::u16string, int>& types) override {
        if (!dataSetOk) return false;
        name = dataSetName;
        types = dataSetTypes;
        return true;
    }
};

struct RecordingFrame : FrameSink {
    std::map<int, std::u16string> panes;
    int paperShown = 0, elementShown = 0, myLabelsRefreshed = 0, dataPaneRefreshed = 0;
    std::vector<std::u16string> recent;
    void SetStatusText(int pane, const std::u16string& text) override { panes[pane] = text; }
    void ShowPaperProperties(tarnok::UIBaseCanvas&) override { ++paperShown; }
    void ShowElementProperties(tarnok::UIBaseCanvas&, tarnok::DElement*) override { ++elementShown; }
    void RefreshDataFieldPane(const std::u16string&, const std::map<std::u16string, std::u16string>&,
                              const std::map<std::u16string, int>&) override {
        ++dataPaneRefreshed;
    }
    void RefreshMyLabels() override { ++myLabelsRefreshed; }
    void AddRecentFile(const std::u16string& path) override { recent.insert(recent.begin(), path); }
    void RenameRecentFile(const std::u16string& oldPath, const std::u16string& newPath) override {
        for (auto& r : recent)
            if (r == oldPath) r = newPath;
    }
};

struct FakeClock : ShellClock {
    uint32_t now = 1000000;
    uint32_t TickMs() override { return now; }
    void LocalTime(int& h, int& m, int& s) override {
        h = 9;
        m = 8;
        s = 7;
    }
};

// Windows that are always there (a start that gets past the frame).
struct NoWindows : AppWindows {
    bool CreateMainFrame() override { return true; }
    void ShowSplash() override {}
    void ShowMainFrameMaximised() override {}
};

// An environment of exactly these variables, with an executable at exePath
// whose folder is not writable and no mime database update.
inline AppEnvironment TestEnvironment(std::map<std::string, std::string> vars, const std::string& exePath) {
    AppEnvironment e;
    auto shared = std::make_shared<std::map<std::string, std::string>>(std::move(vars));
    e.getenv = [shared](const char* name) -> const char* {
        auto it = shared->find(name);
        return it == shared->end() ? nullptr : it->second.c_str();
    };
    e.exePath = exePath;
    e.writable = [](const std::string&) { return false; };
    return e;
}

// A data root in a temporary folder, taken by the folders object (and so by
// every layer below); the real program folder comes back afterwards.
class AppTest : public ::testing::Test {
protected:
    TempDir root;
    tarnok::CQOVClientData folders;
    RecordingDialogs dialogs;
    RecordingFrame frame;
    FakeClock clock;
    bool printOpen = false;

    void SetUp() override { folders.InitFoldersAt(root.u16(), root.u16()); }
    void TearDown() override { win::SetProgramFolderOverride(""); }
    ShellContext Context() { return ShellContext{&folders, &dialogs, &frame, &clock, &printOpen}; }
    std::u16string Under(const std::string& rel) const {
        return tarnok::Utf8StringToWide(root.str() + "/" + rel);
    }
};

}  // namespace apptest
