#pragma once
// Shared pieces of the label library's tests: a temporary folder, label and
// picture files to fill it, and the library dialogs answered from a script.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/DPaper.h"
#include "core/TextHelpers.h"
#include "labelfile/VMQCodec.h"
#include "library/LibraryDialogs.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"

namespace librarytest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "tarnok-app-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
    std::u16string u16() const { return tarnok::Utf8StringToWide(path.string()); }
};

// Writes a PNG of w x h pixels of one colour.
inline void WriteSolidPng(const fs::path& path, int w, int h, Gdiplus::Color colour) {
    Gdiplus::Bitmap b(w, h, Gdiplus::PixelFormat24bppRGB, colour);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(b.SaveToMemory(bytes, "image/png"), Gdiplus::Ok);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(win::WriteFileAtomic(path.string(), bytes.data(), bytes.size()));
}

// Writes an empty label of w x h hundredths of a millimetre with a new id; returns the id.
inline std::u16string WriteEmptyLabel(const std::string& path, int w = 5000, int h = 3000) {
    tarnok::DPaper paper;
    paper.labelWidth = w;
    paper.labelHeight = h;
    tarnok::NewGuidStringW(paper.id);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(tarnok::EncodeVMQ(paper, tarnok::DElementMap{}, bytes));
    EXPECT_TRUE(win::WriteFileAtomic(path, bytes.data(), bytes.size()));
    return paper.id;
}

// The library dialogs answered from queues; an empty queue cancels.
struct ScriptedLibraryDialogs : tarnok::library::LibraryDialogs {
    std::deque<std::u16string> names, folders, copyPaths, newFolders;
    std::vector<std::u16string> newParents;
    struct Pick {
        std::u16string excluded;
        bool excludeFlag;
    };
    std::vector<Pick> picks;
    std::vector<std::u16string> copyAsked;  // the source names the copy dialog was given
    std::function<int(const tarnok::library::LibraryChangeSink&)> manage;

    static bool Take(std::deque<std::u16string>& q, std::u16string& out) {
        if (q.empty()) return false;
        out = q.front();
        q.pop_front();
        return true;
    }
    bool AskName(const std::u16string&, const std::set<std::u16string>&, std::u16string& name) override {
        return Take(names, name);
    }
    bool PickCategory(const std::u16string&, const std::u16string& excluded, bool excludeFlag,
                      std::u16string& selected) override {
        picks.push_back({excluded, excludeFlag});
        return Take(folders, selected);
    }
    bool AskCopyName(const std::u16string&, const std::u16string& sourceName,
                     std::u16string& result) override {
        copyAsked.push_back(sourceName);
        return Take(copyPaths, result);
    }
    bool NewCategory(const std::u16string&, const std::u16string& parent, std::u16string& result) override {
        newParents.push_back(parent);
        return Take(newFolders, result);
    }
    int ManageCategories(const std::u16string&, const tarnok::library::LibraryChangeSink& sink) override {
        return manage ? manage(sink) : 0;
    }
};

}  // namespace librarytest
