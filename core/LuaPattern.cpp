#include "core/LuaPattern.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <lua.hpp>

// Matching follows the pattern rules of the Lua 5.3 manual (section 6.4.1) and the
// argument rules of string.find, match, gmatch and gsub, error messages included,
// so that scripts behave as under the stock library. Lua errors unwind these
// frames with longjmp: nothing here may own a resource or have a destructor.

namespace tarnok {
namespace {

constexpr int kMaxCaptures = 32;  // as the stock library
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
constexpr int kMaxDepth = 200;  // nesting of the matcher, as the stock library
constexpr char kEsc = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr uint64_t kChargeBatch = 256;

struct MatchState {
    const char* srcInit;  // subject
    const char* srcEnd;
    const char* pEnd;  // pattern end
    lua_State* L;
    const LuaStepCharge* charge;
    uint64_t steps;
    int matchDepth;
    int level;  // captures in use
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

unsigned char Uchar(char c) { return static_cast<unsigned char>(c); }

// One unit of matching work; charged in batches.
void Step(MatchState* ms) {
    if (++ms->steps >= kChargeBatch) {
        const uint64_t steps = ms->steps;
        ms->steps = 0;
        ms->charge->charge(ms->L, steps);
    }
}

int CheckCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished) {
        return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
    }
    return l;
}

int CaptureToClose(MatchState* ms) {
    int level = ms->level;
    for (level--; level >= 0; level--) {
        if (ms->capture[level].len == kCapUnfinished) {
            return level;
        }
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

const char* ClassEnd(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEsc:
            if (p == ms->pEnd) {
                luaL_error(ms->L, "malformed pattern (ends with '%%')");
            }
            return p + 1;
        case '[':
            if (*p == '^') {
                p++;
            }
            do {  // look for a ']'
                if (p == ms->pEnd) {
                    luaL_error(ms->L, "malformed pattern (missing ']')");
                }
                if (*(p++) == kEsc && p < ms->pEnd) {
                    p++;  // skip escapes (e.g. '%]')
                }
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

bool MatchClass(int c, int cl) {
    bool res;
    switch (std::tolower(cl)) {
        case 'a':
            res = std::isalpha(c);
            break;
        case 'c':
            res = std::iscntrl(c);
            break;
        case 'd':
            res = std::isdigit(c);
            break;
        case 'g':
            res = std::isgraph(c);
            break;
        case 'l':
            res = std::islower(c);
            break;
        case 'p':
            res = std::ispunct(c);
            break;
        case 's':
            res = std::isspace(c);
            break;
        case 'u':
            res = std::isupper(c);
            break;
        case 'w':
            res = std::isalnum(c);
            break;
        case 'x':
            res = std::isxdigit(c);
            break;
        default:
            return cl == c;
    }
    return std::isupper(cl) ? !res : res;
}

// p points at '[', ec at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec) {
    bool sig = true;
    if (*(p + 1) == '^') {
        sig = false;
        p++;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            p++;
            if (MatchClass(c, Uchar(*p))) {
                return sig;
            }
        } else if (*(p + 1) == '-' && (p + 2 < ec)) {
            p += 2;
            if (Uchar(*(p - 2)) <= c && c <= Uchar(*p)) {
                return sig;
            }
        } else if (Uchar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(MatchState* ms, const char* s, const char* p, const char* ep) {
    if (s >= ms->srcEnd) {
        return false;
    }
    const int c = Uchar(*s);
    switch (*p) {
        case '.':
            return true;
        case kEsc:
            return MatchClass(c, Uchar(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return Uchar(*p) == c;
    }
}

const char* Match(MatchState* ms, const char* s, const char* p);

const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
    if (p >= ms->pEnd - 1) {
        luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
    }
    if (s >= ms->srcEnd || *s != *p) {
        return nullptr;
    }
    const int b = *p;
    const int e = *(p + 1);
    int cont = 1;
    while (++s < ms->srcEnd) {
        Step(ms);
        if (*s == e) {
            if (--cont == 0) {
                return s + 1;
            }
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (SingleMatch(ms, s + i, p, ep)) {
        Step(ms);
        i++;
    }
    // try with the longest run first, then shorter ones
    while (i >= 0) {
        Step(ms);
        const char* res = Match(ms, s + i, ep + 1);
        if (res) {
            return res;
        }
        i--;
    }
    return nullptr;
}

const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        Step(ms);
        const char* res = Match(ms, s, ep + 1);
        if (res) {
            return res;
        }
        if (SingleMatch(ms, s, p, ep)) {
            s++;
        } else {
            return nullptr;
        }
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    const int level = ms->level;
    if (level >= kMaxCaptures) {
        luaL_error(ms->L, "too many captures");
    }
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    if (!res) {
        ms->level--;  // undo capture
    }
    return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
    const int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    if (!res) {
        ms->capture[l].len = kCapUnfinished;
    }
    return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    const size_t len = static_cast<size_t>(ms->capture[l].len);
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0) {
        return s + len;
    }
    return nullptr;
}

const char* Match(MatchState* ms, const char* s, const char* p) {
    if (ms->matchDepth-- == 0) {
        luaL_error(ms->L, "pattern too complex");
    }
    Step(ms);
    // Patterns and subjects are Lua strings, so reading the byte at their end
    // (a NUL) is safe, as the stock matcher relies on too.
    for (;;) {
        if (p == ms->pEnd) {
            break;  // end of pattern
        }
        bool dflt = false;
        switch (*p) {
            case '(':
                if (*(p + 1) == ')') {
                    s = StartCapture(ms, s, p + 2, kCapPosition);
                } else {
                    s = StartCapture(ms, s, p + 1, kCapUnfinished);
                }
                break;
            case ')':
                s = EndCapture(ms, s, p + 1);
                break;
            case '$':
                if ((p + 1) != ms->pEnd) {
                    dflt = true;  // '$' in the middle is a plain character
                    break;
                }
                s = (s == ms->srcEnd) ? s : nullptr;
                break;
            case kEsc:
                switch (*(p + 1)) {
                    case 'b':
                        s = MatchBalance(ms, s, p + 2);
                        if (s) {
                            p += 4;
                            continue;
                        }
                        break;
                    case 'f': {
                        p += 2;
                        if (*p != '[') {
                            luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                        }
                        const char* ep = ClassEnd(ms, p);
                        const char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                        const char current = (s < ms->srcEnd) ? *s : '\0';
                        if (!MatchBracketClass(Uchar(previous), p, ep - 1) &&
                            MatchBracketClass(Uchar(current), p, ep - 1)) {
                            p = ep;
                            continue;
                        }
                        s = nullptr;
                        break;
                    }
                    case '0':
                    case '1':
                    case '2':
                    case '3':
                    case '4':
                    case '5':
                    case '6':
                    case '7':
                    case '8':
                    case '9':
                        s = MatchCapture(ms, s, Uchar(*(p + 1)));
                        if (s) {
                            p += 2;
                            continue;
                        }
                        break;
                    default:
                        dflt = true;
                        break;
                }
                break;
            default:
                dflt = true;
                break;
        }
        if (dflt) {
            const char* ep = ClassEnd(ms, p);
            if (!SingleMatch(ms, s, p, ep)) {
                if (*ep == '*' || *ep == '?' || *ep == '-') {
                    p = ep + 1;  // the item may match zero times
                    continue;
                }
                s = nullptr;
            } else {
                switch (*ep) {
                    case '?': {
                        const char* res = Match(ms, s + 1, ep + 1);
                        if (res) {
                            s = res;
                        } else {
                            p = ep + 1;
                            continue;
                        }
                        break;
                    }
                    case '+':
                        s = MaxExpand(ms, s + 1, p, ep);  // one already matched
                        break;
                    case '*':
                        s = MaxExpand(ms, s, p, ep);
                        break;
                    case '-':
                        s = MinExpand(ms, s, p, ep);
                        break;
                    default:
                        s++;
                        p = ep;
                        Step(ms);
                        continue;
                }
            }
        }
        break;
    }
    ms->matchDepth++;
    return s;
}

void PrepState(MatchState* ms, lua_State* L, const char* s, size_t ls, const char* p, size_t lp) {
    ms->L = L;
    ms->charge = static_cast<const LuaStepCharge*>(lua_touserdata(L, lua_upvalueindex(1)));
    ms->steps = 0;
    ms->matchDepth = kMaxDepth;
    ms->srcInit = s;
    ms->srcEnd = s + ls;
    ms->pEnd = p + lp;
}

void RePrepState(MatchState* ms) {
    ms->level = 0;
    ms->matchDepth = kMaxDepth;
}

void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i == 0) {
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));  // the whole match
        } else {
            luaL_error(ms->L, "invalid capture index %%%d", i + 1);
        }
    } else {
        const ptrdiff_t l = ms->capture[i].len;
        if (l == kCapUnfinished) {
            luaL_error(ms->L, "unfinished capture");
        }
        if (l == kCapPosition) {
            lua_pushinteger(ms->L, (ms->capture[i].init - ms->srcInit) + 1);
        } else {
            lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
        }
    }
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++) {
        PushOneCapture(ms, i, s, e);
    }
    return levels;
}

lua_Integer RelativePosition(lua_Integer pos, size_t len) {
    if (pos >= 0) {
        return pos;
    }
    if (0u - static_cast<size_t>(pos) > len) {
        return 0;
    }
    return static_cast<lua_Integer>(len) + pos + 1;
}

bool NoSpecials(const char* p, size_t lp) {
    for (size_t i = 0; i < lp; i++) {
        if (p[i] != '\0' && std::strchr(kSpecials, p[i])) {
            return false;
        }
    }
    return true;
}

int FindAux(lua_State* L, bool find) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    lua_Integer init = RelativePosition(luaL_optinteger(L, 3, 1), ls);
    if (init < 1) {
        init = 1;
    } else if (init > static_cast<lua_Integer>(ls) + 1) {
        lua_pushnil(L);  // starts after the subject's end
        return 1;
    }
    if (find && (lua_toboolean(L, 4) || NoSpecials(p, lp))) {
        // memmem is linear, where a naive search on crafted input is not; the bytes it may scan
        // are charged like the matcher's steps, one step per 64
        const size_t scanned = ls - static_cast<size_t>(init) + 1;
        const auto* charge = static_cast<const LuaStepCharge*>(lua_touserdata(L, lua_upvalueindex(1)));
        charge->charge(L, scanned / 64);
        const void* found = memmem(s + init - 1, scanned, p, lp);
        if (found) {
            const char* s2 = static_cast<const char*>(found);
            lua_pushinteger(L, (s2 - s) + 1);
            lua_pushinteger(L, static_cast<lua_Integer>((s2 - s) + lp));
            return 2;
        }
    } else {
        MatchState ms;
        const char* s1 = s + init - 1;
        const bool anchor = (*p == '^');
        if (anchor) {
            p++;
            lp--;
        }
        PrepState(&ms, L, s, ls, p, lp);
        do {
            RePrepState(&ms);
            const char* res = Match(&ms, s1, p);
            if (res) {
                if (find) {
                    lua_pushinteger(L, (s1 - s) + 1);
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
            Step(&ms);
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) { return FindAux(L, true); }
int MatchFn(lua_State* L) { return FindAux(L, false); }

struct GMatchState {
    const char* src;
    const char* p;
    const char* lastMatch;
    MatchState ms;
};

int GMatchAux(lua_State* L) {
    auto* gm = static_cast<GMatchState*>(lua_touserdata(L, lua_upvalueindex(3)));
    gm->ms.L = L;
    for (const char* src = gm->src; src <= gm->ms.srcEnd; src++) {
        RePrepState(&gm->ms);
        const char* e = Match(&gm->ms, src, gm->p);
        if (e && e != gm->lastMatch) {
            gm->src = gm->lastMatch = e;
            return PushCaptures(&gm->ms, src, e);
        }
        Step(&gm->ms);
    }
    return 0;  // no more matches
}

int GMatch(lua_State* L) {
    size_t ls = 0;
    size_t lp = 0;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    lua_settop(L, 2);  // subject and pattern stay alive as upvalues
    auto* gm = static_cast<GMatchState*>(lua_newuserdata(L, sizeof(GMatchState)));
    PrepState(&gm->ms, L, s, ls, p, lp);
    gm->src = s;
    gm->p = p;
    gm->lastMatch = nullptr;
    // the step charge travels with the iterator
    gm->ms.charge = static_cast<const LuaStepCharge*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_pushcclosure(L, GMatchAux, 3);
    return 1;
}

void AddS(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    size_t l = 0;
    const char* news = lua_tolstring(L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
        } else {
            i++;  // skip the escape
            if (!std::isdigit(Uchar(news[i]))) {
                if (news[i] != kEsc) {
                    luaL_error(L, "invalid use of '%c' in replacement string", kEsc);
                }
                luaL_addchar(b, news[i]);
            } else if (news[i] == '0') {
                luaL_addlstring(b, s, static_cast<size_t>(e - s));
            } else {
                PushOneCapture(ms, news[i] - '1', s, e);
                luaL_tolstring(L, -1, nullptr);  // a position capture becomes text
                lua_remove(L, -2);
                luaL_addvalue(b);
            }
        }
    }
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e, int tr) {
    lua_State* L = ms->L;
    switch (tr) {
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            const int n = PushCaptures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            PushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
        default:
            AddS(ms, b, s, e);
            return;
    }
    if (!lua_toboolean(L, -1)) {  // nil or false keeps the original text
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int GSub(lua_State* L) {
    size_t srcl = 0;
    size_t lp = 0;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checklstring(L, 2, &lp);
    const char* lastMatch = nullptr;
    const int tr = lua_type(L, 3);
    const lua_Integer maxS = luaL_optinteger(L, 4, static_cast<lua_Integer>(srcl) + 1);
    const bool anchor = (*p == '^');
    lua_Integer n = 0;
    MatchState ms;
    luaL_Buffer b;
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    luaL_buffinit(L, &b);
    if (anchor) {
        p++;
        lp--;
    }
    PrepState(&ms, L, src, srcl, p, lp);
    while (n < maxS) {
        RePrepState(&ms);
        const char* e = Match(&ms, src, p);
        if (e && e != lastMatch) {
            n++;
            AddValue(&ms, &b, src, e, tr);
            src = lastMatch = e;
        } else if (src < ms.srcEnd) {
            luaL_addchar(&b, *src++);
        } else {
            break;
        }
        Step(&ms);
        if (anchor) {
            break;
        }
    }
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

void ReplaceLuaPatternFunctions(lua_State* L, int stringTable, const LuaStepCharge* charge) {
    stringTable = lua_absindex(L, stringTable);
    static const luaL_Reg kFunctions[] = {
        {"find", Find},
        {"match", MatchFn},
        {"gmatch", GMatch},
        {"gsub", GSub},
    };
    for (const luaL_Reg& fn : kFunctions) {
        lua_pushlightuserdata(L, const_cast<LuaStepCharge*>(charge));
        lua_pushcclosure(L, fn.func, 1);
        lua_setfield(L, stringTable, fn.name);
    }
}

}  // namespace tarnok
