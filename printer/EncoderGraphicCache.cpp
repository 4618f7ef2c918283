#include "printer/EncoderGraphicCache.h"

namespace tarnok {

namespace {

size_t SizeOf(const std::string& key, const Graphic& g) { return key.size() + g.text.size() + g.bytes.size() + 64; }

}  // namespace

bool EncoderGraphicCache::Find(const std::string& key, Graphic& out) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    out = it->second;
    ++hits_;
    return true;
}

void EncoderGraphicCache::Put(const std::string& key, const Graphic& graphic) {
    const size_t size = SizeOf(key, graphic);
    if (size > kMaxGraphicBytes) return;
    if (bytes_ + size > kMaxBytes) Clear();
    auto [it, added] = entries_.try_emplace(key, graphic);
    if (added) bytes_ += size;
}

void EncoderGraphicCache::Clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace tarnok
