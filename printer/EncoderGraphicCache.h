#pragma once
// Graphics an encoder made, kept for the run of labels a print context sends:
// a text that does not change from one label to the next (a caption, a
// company name) is rasterised and emitted once, not on every label. Entries
// are found by everything the graphic is made from, so a changed text, font,
// box, turn or language is simply a new entry and the bytes sent are the same
// as when the graphic is made afresh.

#include <cstddef>
#include <string>
#include <unordered_map>

#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

class EncoderGraphicCache {
public:
    // The graphic kept under key, copied into out; false when there is none.
    bool Find(const std::string& key, Graphic& out);
    // Keeps a copy of graphic under key. A run of changing texts would fill
    // it without end: past the byte limit everything kept is let go and the
    // texts that repeat come back on their next use.
    void Put(const std::string& key, const Graphic& graphic);
    void Clear();

    size_t Hits() const { return hits_; }

    static constexpr size_t kMaxBytes = 16u << 20;
    static constexpr size_t kMaxGraphicBytes = 1u << 20;  // larger ones are not kept

private:
    std::unordered_map<std::string, Graphic> entries_;
    size_t bytes_ = 0;
    size_t hits_ = 0;
};

}  // namespace tarnok
