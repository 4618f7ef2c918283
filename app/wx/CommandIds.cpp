#include "app/wx/CommandIds.h"

#include <map>

namespace tarnok {

namespace {
// Mapped ids start well above the small command ids the menus use as they are
// (129, 132, 205 to 219) and the colour menus' entries (30000 up).
constexpr int kFirstMapped = 20000;
std::map<int, int>& ToWx() {
    static std::map<int, int> m;
    return m;
}
std::map<int, int>& FromWx() {
    static std::map<int, int> m;
    return m;
}
}  // namespace

int WxIdOf(int command) {
    if (command < 0x7FFF) return command;
    auto [it, added] = ToWx().try_emplace(command, kFirstMapped + static_cast<int>(ToWx().size()));
    if (added) FromWx()[it->second] = command;
    return it->second;
}

int CommandOfWxId(int wxId) {
    auto it = FromWx().find(wxId);
    return it == FromWx().end() ? wxId : it->second;
}

}  // namespace tarnok
