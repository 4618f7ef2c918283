// Milliseconds to refresh the my-labels tree (the pane's F5, and every file
// command ends in one) from a library of 100 categories with 50 labels each,
// 10 of the categories holding 5 sub-categories of 20 labels: 6,000 labels.
//   BM_RefreshLibrary/0: the whole tree; /1: with hide-empty; /2: a search.
// The tree is the headless one; the window's tree adds its own insertions.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/TextHelpers.h"
#include "library/LabelTree.h"
#include "library/LabelViews.h"

namespace {

namespace fs = std::filesystem;
using namespace tarnok::library;

// The library is made once per run in a temporary folder and removed at exit.
struct Library {
    fs::path root;
    Library() {
        std::string tmpl = (fs::temp_directory_path() / "tarnok-library-bench-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        const char* cities[] = {"北京", "上海", "广州", "深圳", "杭州",
                                "南京", "成都", "武汉", "西安", "重庆"};
        for (int c = 0; c < 100; ++c) {
            const fs::path cat = root / (std::string(cities[c % 10]) + "仓库" + std::to_string(c));
            fs::create_directories(cat);
            for (int l = 0; l < 50; ++l)
                std::ofstream(cat / ("货架标签" + std::to_string(l) + ".vmq")) << "x";
            if (c % 10 != 0) continue;
            for (int s = 0; s < 5; ++s) {
                const fs::path sub = cat / ("区域" + std::to_string(s));
                fs::create_directories(sub);
                for (int l = 0; l < 20; ++l)
                    std::ofstream(sub / ("价签" + std::to_string(l) + ".vmq")) << "x";
            }
        }
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void BM_RefreshLibrary(benchmark::State& state) {
    static Library library;
    LabelTreeModel tree;
    LabelPaneContext context;
    context.userLabelsFolder = tarnok::Utf8StringToWide(library.root.string());
    CUserLabelViewPro pane(tree, context);
    pane.hideEmpty = state.range(0) == 1;
    const std::u16string search = state.range(0) == 2 ? u"标签4" : u"";
    pane.searchText = [&] { return search; };
    for (auto _ : state) {
        pane.RefreshTree();
        benchmark::DoNotOptimize(pane.itemPaths.size());
    }
    state.counters["items"] = static_cast<double>(pane.itemPaths.size());
}
BENCHMARK(BM_RefreshLibrary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
