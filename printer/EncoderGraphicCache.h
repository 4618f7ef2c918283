#pragma once
// Graphics an encoder made, kept for the run of labels a print context sends:
// a text that does not change from one label to the next (a caption, a
// company name) is rasterised on its first two labels, not on every one. Entries
// are found by everything the graphic is made from, so a changed text, font,
// box, turn or language is simply a new entry and the bytes sent are the same
// as when the graphic is made afresh.
//
// A language that can keep a graphic in the printer (ZPL's stored graphics)
// may also send a repeated one once under a name of its own and recall it on
// the labels after; the context allows that only for a run whose sends all go
// to one printer, and a graphic counts as in the printer only once the send
// that carried it succeeded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "printer/GraphicEmittersGdi.h"

namespace tarnok {

class EncoderGraphicCache {
public:
    struct Entry {
        Graphic graphic;
        int uses = 0;
        std::string storedName;  // empty until it is given one
        bool inPrinter = false;  // its download went out in a send that succeeded
        bool pending = false;    // its download is in the output being made
    };

    // The entry kept under key (counting this use); null when there is none.
    Entry* Find(const std::string& key);
    // Keeps a copy of graphic under key from the second time it is made: a
    // run of changing texts keeps nothing but a table of what it has seen.
    // Past the byte limit everything kept is let go and the texts that repeat
    // come back. Null when nothing was kept.
    Entry* Put(const std::string& key, const Graphic& graphic);
    void Clear();

    // ---- graphics kept in the printer ----
    // Allowed while the sends of a run go to one printer; turning it off
    // forgets what the printer holds.
    void SetStoring(bool on);
    // For a graphic used more than once while storing is allowed: its name
    // (1-8 letters and digits, the same for the same download) and whether
    // the printer holds it already; false when it goes out as before.
    bool StoredName(Entry& entry, const std::string& download, std::string& name, bool& inPrinter);
    // Around one output: a new one starts with nothing pending; a send that
    // succeeded makes its downloads held, one that failed leaves what the
    // printer holds unknown, so everything is sent again.
    void BeginOutput();
    void OutputSent(bool ok);
    // Whether the output being made downloads graphics the printer is to keep.
    bool OutputStores() const { return !pending_.empty(); }

    size_t Hits() const { return hits_; }

    static constexpr size_t kMaxBytes = 4u << 20;
    static constexpr size_t kMaxGraphicBytes = 1u << 20;   // larger ones are not kept
    static constexpr size_t kMaxStored = 32;               // printer memory is small:
    static constexpr size_t kMaxStoredBytes = 256u << 10;  // graphics and download text both bounded

private:
    // Nothing counts as held by the printer any more (names stay).
    void ForgetPrinter();

    std::unordered_map<std::string, Entry> entries_;
    std::vector<uint64_t> seen_ = std::vector<uint64_t>(4096);  // hashes of keys made once, direct-mapped
    std::vector<Entry*> pending_;
    size_t stored_ = 0;       // entries with a name
    size_t storedBytes_ = 0;  // their downloads
    size_t bytes_ = 0;
    size_t hits_ = 0;
    bool storing_ = false;
};

}  // namespace tarnok
