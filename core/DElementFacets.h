#pragma once
// What the canvas reads and changes of an element without knowing its class:
// the format fields, the data binding and the paint cache key. Each kind
// gives its own in its header or source; the kinds table points to them.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/win/WinTypes.h"

namespace tarnok {

class DElement;

// The fields the format toolbar changes, as pointers into one element; null
// where the kind has no such field (a grid's lines keep their own style).
struct DElementFormat {
    win::LOGFONTW* font = nullptr;           // the toolbar's font
    win::COLORREF* textColor = nullptr;      // the font colour
    win::COLORREF* textBackColor = nullptr;  // a text's background
    win::COLORREF* fillColor = nullptr;
    win::COLORREF* lineColor = nullptr;
    int* lineWidth = nullptr;
    int* lineStyle = nullptr;
    // The properties pane's font: the kind's own setter, which lays the
    // element out anew where it must; false when nothing changed.
    bool (*setFont)(DElement& element, const win::LOGFONTW* font) = nullptr;

    bool operator==(const DElementFormat&) const = default;
};

// A one-byte flag that some kinds keep as bool and others as uint8_t.
class DFlagRef {
public:
    DFlagRef() = default;
    DFlagRef(bool& flag) : asBool_(&flag) {}
    DFlagRef(uint8_t& flag) : asByte_(&flag) {}
    bool Get() const { return asBool_ != nullptr ? *asBool_ : asByte_ != nullptr && *asByte_ != 0; }
    void Set(bool on) const {
        if (asBool_ != nullptr) *asBool_ = on;
        if (asByte_ != nullptr) *asByte_ = on ? 1 : 0;
    }

private:
    bool* asBool_ = nullptr;
    uint8_t* asByte_ = nullptr;
};

// The data binding of one element; null where the kind has none. Texts and
// codes carry all of it, pictures and grids only their field.
struct DElementBinding {
    std::u16string* dataSource = nullptr;
    std::u16string* defaultContent = nullptr;  // the typed value
    DFlagRef serialFactor{};
    std::u16string* serialFactorId = nullptr;
    std::u16string* serialFactorName = nullptr;
    // Shows a serial factor's sample value (a code refuses what its
    // symbology cannot encode).
    bool (*setSample)(DElement& element, const char16_t* value) = nullptr;
};

// The whole binding of a text or code class: its field, typed value and
// serial factor; a sample is shown through the class's Show.
template <class T, bool (T::*Show)(const char16_t*)>
DElementBinding BoundTextBinding(T& v) {
    return {
        .dataSource = &v.dataSource,
        .defaultContent = &v.defaultContent,
        .serialFactor = v.serialFactor,
        .serialFactorId = &v.serialFactorId,
        .serialFactorName = &v.serialFactorName,
        .setSample = [](DElement& e, const char16_t* value) { return (static_cast<T&>(e).*Show)(value); }};
}

// A byte string that changes whenever anything an element's drawing reads
// changes; kinds whose drawing is cached add every field they draw from.
class DDrawKey {
public:
    template <class T>
    DDrawKey& Add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    DDrawKey& Add(const std::u16string& text) {
        Add(static_cast<uint32_t>(text.size()));
        bytes_.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
        return *this;
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

}  // namespace tarnok
