#pragma once
// A least-recently-used cache bounded by a total cost (bytes, say): adding past
// the budget drops the entries used longest ago. The page list keeps its
// rendered tiles and decoded bound images in these, so a long run of pages
// never holds more than a few screens of pixels.

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <utility>

namespace tarnok {

template <typename Key, typename Value>
class LruCache {
public:
    explicit LruCache(size_t budget) : budget_(budget) {}

    // The entry, now the most recently used; null when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }
    // Stores value at cost (replacing an entry of the same key) and evicts the oldest entries until
    // the total fits the budget again; the new entry itself always stays.
    Value* Put(const Key& key, Value value, size_t cost) {
        Erase(key);
        order_.push_front(Entry{key, std::move(value), cost});
        index_[key] = order_.begin();
        total_ += cost;
        while (total_ > budget_ && order_.size() > 1) {
            Entry& last = order_.back();
            total_ -= last.cost;
            index_.erase(last.key);
            order_.pop_back();
        }
        return &order_.front().value;
    }
    void Erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        total_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }
    // Drops every entry whose key matches.
    template <typename Match>
    void EraseIf(Match match) {
        for (auto it = order_.begin(); it != order_.end();) {
            if (match(it->key)) {
                total_ -= it->cost;
                index_.erase(it->key);
                it = order_.erase(it);
            } else {
                ++it;
            }
        }
    }
    void Clear() {
        order_.clear();
        index_.clear();
        total_ = 0;
    }
    size_t Size() const { return order_.size(); }
    size_t Cost() const { return total_; }
    size_t Budget() const { return budget_; }

private:
    struct Entry {
        Key key;
        Value value;
        size_t cost;
    };
    size_t budget_;
    size_t total_ = 0;
    std::list<Entry> order_;
    std::map<Key, typename std::list<Entry>::iterator> index_;
};

}  // namespace tarnok
