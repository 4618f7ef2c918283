#include "printer/EncoderGraphicCache.h"

#include <cstdint>

namespace tarnok {

namespace {

size_t SizeOf(const std::string& key, const Graphic& g) {
    return key.size() + g.text.size() + g.bytes.size() + 64;
}

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Eight base-36 characters of a 64-bit FNV-1a hash: the same download always
// has the same name, so two runs (or two programs) on one printer can only
// overwrite a stored graphic with itself.
std::string NameOf(const std::string& download) {
    uint64_t h = Fnv1a(download);
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string name(8, '0');
    for (char& c : name) {
        c = digits[h % 36];
        h /= 36;
    }
    return name;
}

}  // namespace

EncoderGraphicCache::Entry* EncoderGraphicCache::Find(const std::string& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    ++it->second.uses;
    ++hits_;
    return &it->second;
}

EncoderGraphicCache::Entry* EncoderGraphicCache::Put(const std::string& key, const Graphic& graphic) {
    const size_t size = SizeOf(key, graphic);
    if (size > kMaxGraphicBytes) return nullptr;
    const uint64_t hash = Fnv1a(key) | 1;
    uint64_t& slot = seen_[hash % seen_.size()];
    if (slot != hash) {
        slot = hash;
        return nullptr;
    }
    if (bytes_ + size > kMaxBytes) Clear();
    auto [it, added] = entries_.try_emplace(key);
    if (added) {
        it->second.graphic = graphic;
        it->second.uses = 1;  // the time it was seen before
        bytes_ += size;
    }
    ++it->second.uses;
    return &it->second;
}

void EncoderGraphicCache::Clear() {
    // What the printer was given stays counted against its memory until the
    // run ends; a graphic let go here is made and sent again under its name.
    entries_.clear();
    pending_.clear();
    bytes_ = 0;
}

void EncoderGraphicCache::SetStoring(bool on) {
    storing_ = on;
    stored_ = 0;
    storedBytes_ = 0;
    ForgetPrinter();
}

void EncoderGraphicCache::ForgetPrinter() {
    for (auto& [key, e] : entries_) e.inPrinter = e.pending = false;
    pending_.clear();
}

bool EncoderGraphicCache::StoredName(Entry& entry, const std::string& download, std::string& name,
                                     bool& inPrinter) {
    if (!storing_ || entry.uses < 2) return false;
    if (entry.storedName.empty()) {
        if (stored_ >= kMaxStored || storedBytes_ + download.size() > kMaxStoredBytes) return false;
        entry.storedName = NameOf(download);
        ++stored_;
        storedBytes_ += download.size();
    }
    name = entry.storedName;
    inPrinter = entry.inPrinter || entry.pending;
    if (!inPrinter) {
        entry.pending = true;
        pending_.push_back(&entry);
    }
    return true;
}

void EncoderGraphicCache::BeginOutput() {
    for (Entry* e : pending_) e->pending = false;
    pending_.clear();
}

void EncoderGraphicCache::OutputSent(bool ok) {
    if (ok) {
        for (Entry* e : pending_) {
            e->pending = false;
            e->inPrinter = true;
        }
        pending_.clear();
    } else {
        ForgetPrinter();
    }
}

}  // namespace tarnok
