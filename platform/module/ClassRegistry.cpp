#include "platform/module/ClassRegistry.h"

#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/module/ModuleInfo.h"
#include "platform/win/Files.h"

namespace module {

namespace {

constexpr size_t kMaxFile = 4u << 20;
constexpr char kClasses[] = "classes";

// Texts the file keeps exactly: well-formed UTF-8 without control characters. The JSON writer
// would change anything else on the next rewrite (a path of other bytes among them).
bool IsPlainUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        const int extra = c >= 0xC2 && c <= 0xDF   ? 1
                          : c >= 0xE0 && c <= 0xEF ? 2
                          : c >= 0xF0 && c <= 0xF4 ? 3
                                                   : -1;
        if (extra < 0 || i + extra >= s.size()) return false;
        uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

std::string ClassRegistry::DefaultPath(const std::function<const char*(const char*)>& getenv) {
    auto env = [&](const char* name) -> std::string {
        const char* v = getenv ? getenv(name) : std::getenv(name);
        return v ? v : "";
    };
    std::string base = env("XDG_CONFIG_HOME");
    // The base directory rules want an absolute path; a relative one is ignored.
    if (base.empty() || base[0] != '/') {
        const std::string home = env("HOME");
        if (home.empty()) return "";
        base = home + "/.config";
    }
    return base + "/tarnok/classes.json";
}

bool ClassRegistry::Load(std::vector<ClassEntry>& entries, std::string& error) const {
    entries.clear();
    if (!win::PathExists(path_)) return true;
    std::vector<uint8_t> bytes;
    if (!win::ReadWholeFile(path_, bytes, kMaxFile)) {
        error = "cannot read the class registry " + path_;
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseError;
    const char* begin = reinterpret_cast<const char*>(bytes.data());
    const bool parsed = reader->parse(begin, begin + bytes.size(), &root, &parseError);
    const Json::Value* classes =
        parsed && root.isObject() ? root.find(kClasses, kClasses + sizeof kClasses - 1) : nullptr;
    if (!classes || !classes->isObject()) {
        error = "the class registry " + path_ + " is damaged";
        return false;
    }
    for (const std::string& key : classes->getMemberNames()) {
        const Json::Value& v = (*classes)[key];
        ClassEntry e;
        if (!NormalizeGuid(key, e.clsid) || !v.isObject() || !v["progid"].isString() ||
            !v["module"].isString() || !IsPlainUtf8(v["progid"].asString()) ||
            !IsPlainUtf8(v["module"].asString())) {
            error = "the class registry " + path_ + " is damaged";
            entries.clear();
            return false;
        }
        e.progId = v["progid"].asString();
        e.modulePath = v["module"].asString();
        entries.push_back(std::move(e));
    }
    return true;
}

bool ClassRegistry::ProgIdFromClsid(const std::string& clsid, std::string& progId) const {
    std::string id, error;
    std::vector<ClassEntry> entries;
    if (!NormalizeGuid(clsid, id) || !Load(entries, error)) return false;
    for (const ClassEntry& e : entries) {
        if (e.clsid == id) {
            progId = e.progId;
            return true;
        }
    }
    return false;
}

bool ClassRegistry::Register(const ClassEntry& entry, std::string& error) {
    ClassEntry e = entry;
    if (!NormalizeGuid(entry.clsid, e.clsid)) {
        error = "not a class id: " + entry.clsid;
        return false;
    }
    if (!IsPlainUtf8(e.progId) || !IsPlainUtf8(e.modulePath)) {
        error = "the class registry keeps only UTF-8 names and paths";
        return false;
    }
    std::vector<ClassEntry> entries;
    if (!Load(entries, error)) return false;
    std::erase_if(entries, [&](const ClassEntry& x) { return x.clsid == e.clsid; });
    entries.push_back(std::move(e));
    return Save(entries, error);
}

bool ClassRegistry::Unregister(const std::string& clsid, std::string& error) {
    std::string id;
    if (!NormalizeGuid(clsid, id)) {
        error = "not a class id: " + clsid;
        return false;
    }
    std::vector<ClassEntry> entries;
    if (!Load(entries, error)) return false;
    if (std::erase_if(entries, [&](const ClassEntry& x) { return x.clsid == id; }) == 0) return true;
    return Save(entries, error);
}

bool ClassRegistry::Save(const std::vector<ClassEntry>& entries, std::string& error) {
    if (path_.empty()) {
        error = "no place for the class registry (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    Json::Value root(Json::objectValue);
    Json::Value& classes = root["classes"] = Json::Value(Json::objectValue);
    for (const ClassEntry& e : entries) {
        Json::Value v(Json::objectValue);
        v["progid"] = e.progId;
        v["module"] = e.modulePath;
        classes[e.clsid] = v;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    const std::string text = Json::writeString(writer, root) + "\n";
    std::error_code ec;
    const std::string folder = win::DirName(path_);
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (!win::WriteFileAtomic(path_, text.data(), text.size())) {
        error = "cannot write the class registry " + path_;
        return false;
    }
    return true;
}

}  // namespace module
