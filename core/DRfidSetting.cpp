#include "core/DRfidSetting.h"

#include <json/json.h>

#include "core/JsonUtil.h"
#include "core/TextHelpers.h"

namespace tarnok {

void DRfidSetting::ToJson(std::string& out) const {
    Json::Value root(Json::objectValue);
    root["type"] = type;
    root["hex"] = hex;
    root["readonly"] = readonly;
    root["mimeType"] = mimeType;
    root["areaType"] = areaType;
    root["text"] = WideStringToUtf8(text);
    if (!dataSource.empty()) {
        root["dataSource"] = WideStringToUtf8(dataSource);
        if (!format.empty()) {
            root["formatType"] = formatType;
            root["format"] = WideStringToUtf8(format);
        }
    }
    out = WriteStyledJson(root);
}

bool DRfidSetting::FromJson(const std::string& utf8) {
    valid = readonly = type = hex = formatType = mimeType = areaType = 0;
    dataSource.clear();
    format.clear();
    text.clear();

    Json::Value root;
    if (!ParseJson(utf8, root) || !root.isObject()) return false;
    if (!root.isMember("mimeType") || !root.isMember("text")) return false;
    const Json::Value& mime = root["mimeType"];
    const Json::Value& txt = root["text"];
    if (!IsJsonInteger(mime) || !txt.isString()) return false;
    mimeType = mime.asInt();
    auto readInt = [&](const char* key, int& field) {
        const Json::Value* v = root.find(key, key + std::char_traits<char>::length(key));
        if (v != nullptr && IsJsonInteger(*v)) field = v->asInt();
    };
    readInt("type", type);
    readInt("hex", hex);
    readInt("areaType", areaType);
    readInt("readonly", readonly);
    text = Utf8StringToWide(txt.asString());
    const Json::Value& ds = root["dataSource"];
    if (ds.isString() && !ds.asString().empty()) {
        dataSource = Utf8StringToWide(ds.asString());
        const Json::Value& fmt = root["format"];
        const Json::Value& ft = root["formatType"];
        if (fmt.isString() && IsJsonInteger(ft) && !fmt.asString().empty()) {
            formatType = ft.asInt();
            format = Utf8StringToWide(fmt.asString());
        }
    }
    valid = 1;
    return true;
}

}  // namespace tarnok
