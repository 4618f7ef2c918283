#include "core/DElementKinds.h"

#include <new>

#include "core/DBarcode.h"
#include "core/DGrid.h"
#include "core/DIconPath.h"
#include "core/DImage.h"
#include "core/DLine.h"
#include "core/DPaper.h"
#include "core/DSerialText.h"
#include "core/DShapes.h"
#include "core/DTable.h"
#include "core/DText.h"
#include "core/DWordArt.h"

namespace tarnok {

namespace {

// The element as the row's class; null for an element of another class.
template <class T>
T* As(DElement& e) {
    return dynamic_cast<T*>(&e);
}

template <class T>
const T* As(const DElement& e) {
    return As<T>(const_cast<DElement&>(e));
}

template <class T>
std::unique_ptr<DElement> Copy(const DElement& e) {
    const T* typed = As<T>(e);
    if (typed == nullptr) return nullptr;
    return std::unique_ptr<DElement>(new (std::nothrow) T(*typed));
}

template <class T>
std::unique_ptr<DElement> Duplicate(const DElement& e, int newId) {
    const T* typed = As<T>(e);
    if (typed == nullptr) return nullptr;
    return std::unique_ptr<DElement>(new (std::nothrow) T(*typed, newId));
}

// Texts are one class in the file and in the snapshot; the type code decides
// whether the copy wraps or not.
template <int Type>
std::unique_ptr<DElement> CopyText(const DElement& e) {
    const DLabel* label = As<DLabel>(e);
    if (label == nullptr) return nullptr;
    return DLabel::CopyAs(*label, Type);
}

template <class T>
DElementFormat Format(DElement& e) {
    T* typed = As<T>(e);
    return typed != nullptr ? typed->Format() : DElementFormat{};
}

template <class T>
DElementBinding Binding(DElement& e) {
    T* typed = As<T>(e);
    return typed != nullptr ? typed->Binding() : DElementBinding{};
}

template <class T>
bool DrawKey(const DElement& e, DDrawKey& key) {
    const T* typed = As<T>(e);
    if (typed == nullptr) return false;
    typed->AddDrawKey(key);
    return true;
}

template <int Type>
std::unique_ptr<DElement> DuplicateText(const DElement& e, int newId) {
    auto copy = CopyText<Type>(e);
    if (copy) copy->id = newId;
    return copy;
}

template <class T>
std::unique_ptr<DElement> CreatePlain(DPaper* p) {
    return std::make_unique<T>(p);
}

template <class T>
std::unique_ptr<DElement> CreateAtOrigin(DPaper* p) {
    return std::make_unique<T>(p, POINT{0, 0});
}

template <class T>
std::unique_ptr<DElement> CreateFromDrag(DPaper* p) {
    return std::make_unique<T>(p, POINT{0, 0}, POINT{0, 0});
}

template <int Type>
std::unique_ptr<DElement> CreateText(DPaper* p) {
    return DLabel::Create(p, Type);
}

const DElementKind kKinds[] = {
    {.type = kElementLine,
     .className = "DLine",
     .fileCode = 1,
     .printCode = 1,
     .create = CreateFromDrag<DLine>,
     .copy = Copy<DLine>,
     .duplicate = Duplicate<DLine>,
     .format = Format<DLine>},
    {.type = kElementImage,
     .className = "DImage",
     .fileCode = 6,
     .printCode = 2,
     .create = CreatePlain<DImage>,
     .copy = Copy<DImage>,
     .duplicate = Duplicate<DImage>,
     .binding = Binding<DImage>},
    {.type = kElementSingleLine,
     .className = "DLabelSingleline",
     .fileCode = 7,
     .printCode = 3,
     .create = CreateText<kElementSingleLine>,
     .copy = CopyText<kElementSingleLine>,
     .duplicate = DuplicateText<kElementSingleLine>,
     .format = Format<DLabel>,
     .binding = Binding<DLabel>,
     .drawKey = DrawKey<DLabel>},
    {.type = kElementMultiLine,
     .className = "DLabelMultiline",
     .fileCode = 7,
     .printCode = 3,
     .create = CreateText<kElementMultiLine>,
     .copy = CopyText<kElementMultiLine>,
     .duplicate = DuplicateText<kElementMultiLine>,
     .format = Format<DLabel>,
     .binding = Binding<DLabel>,
     .drawKey = DrawKey<DLabel>},
    {.type = kElementEllipse,
     .className = "DEllipse",
     .fileCode = 2,
     .printCode = 4,
     .create = CreateFromDrag<DEllipse>,
     .copy = Copy<DEllipse>,
     .duplicate = Duplicate<DEllipse>,
     .format = Format<DShape>},
    {.type = kElementBox,
     .className = "DBox",
     .fileCode = 3,
     .printCode = 5,
     .create = CreateFromDrag<DBox>,
     .copy = Copy<DBox>,
     .duplicate = Duplicate<DBox>,
     .format = Format<DShape>},
    {.type = kElementTable,
     .className = "DTable",
     .fileCode = 5,
     .printCode = 6,
     .create = CreatePlain<DTable>,
     .copy = Copy<DTable>,
     .duplicate = Duplicate<DTable>,
     .format = Format<DTable>},
    {.type = kElementBarcode2D,
     .className = "DBarcode2D",
     .fileCode = 9,
     .printCode = 8,
     .create = CreatePlain<DBarcode2D>,
     .copy = Copy<DBarcode2D>,
     .duplicate = Duplicate<DBarcode2D>,
     .binding = Binding<DBarcode2D>,
     .drawKey = DrawKey<DBarcode2D>},
    {.type = kElementBarcode,
     .className = "DBarcode",
     .fileCode = 8,
     .printCode = 7,
     .create = CreatePlain<DBarcode>,
     .copy = Copy<DBarcode>,
     .duplicate = Duplicate<DBarcode>,
     .binding = Binding<DBarcode>,
     .drawKey = DrawKey<DBarcode>},
    {.type = kElementDiamond,
     .className = "DDiamond",
     .fileCode = 4,
     .printCode = 9,
     .create = CreateFromDrag<DDiamond>,
     .copy = Copy<DDiamond>,
     .duplicate = Duplicate<DDiamond>,
     .format = Format<DShape>},
    {.type = kElementPath,
     .className = "DPath",
     .fileCode = 10,
     .printCode = 10,
     .create = CreateAtOrigin<DPath>,
     .copy = Copy<DPath>,
     .duplicate = Duplicate<DPath>,
     .format = Format<DPath>},
    {.type = kElementWordArt,
     .className = "DWordArt",
     .fileCode = 11,
     .printCode = 11,
     .create = CreatePlain<DWordArt>,
     .copy = Copy<DWordArt>,
     .duplicate = Duplicate<DWordArt>,
     .format = Format<DWordArt>,
     .drawKey = DrawKey<DWordArt>},
    {.type = kElementVariable,
     .className = "DVariable",
     .fileCode = 12,
     .printCode = 0,
     .create = CreatePlain<DVariable>,
     .copy = Copy<DVariable>,
     .duplicate = Duplicate<DVariable>},
    {.type = kElementGrid,
     .className = "DGrid",
     .fileCode = 13,
     .printCode = 12,
     .create = CreatePlain<DGrid>,
     .copy = Copy<DGrid>,
     .duplicate = Duplicate<DGrid>,
     .format = Format<DGrid>,
     .binding = Binding<DGrid>},
};

}  // namespace

std::span<const DElementKind> ElementKinds() { return kKinds; }

const DElementKind* FindElementKind(int type) {
    for (const DElementKind& k : kKinds) {
        if (k.type == type) return &k;
    }
    return nullptr;
}

const DElementKind* FindElementKindByFileCode(int fileCode) {
    for (const DElementKind& k : kKinds) {
        if (k.fileCode == fileCode) return &k;
    }
    return nullptr;
}

std::unique_ptr<DElement> CreateElement(DPaper* paper, int type) {
    const DElementKind* kind = FindElementKind(type);
    return kind != nullptr ? kind->create(paper) : nullptr;
}

DElementFormat FormatOf(DElement& element) {
    const DElementKind* kind = FindElementKind(element.type);
    return kind != nullptr && kind->format != nullptr ? kind->format(element) : DElementFormat{};
}

DElementBinding BindingOf(DElement& element) {
    const DElementKind* kind = FindElementKind(element.type);
    return kind != nullptr && kind->binding != nullptr ? kind->binding(element) : DElementBinding{};
}

std::string DrawKeyOf(const DElement& e) {
    const DElementKind* kind = FindElementKind(e.type);
    if (kind == nullptr || kind->drawKey == nullptr) return std::string();
    DDrawKey key;
    key.Add(e.type).Add(e.selectionOrder > 0).Add(e.printable).Add(e.angle).Add(e.x).Add(e.y).Add(e.Dpi());
    if (!kind->drawKey(e, key)) return std::string();
    return key.Take();
}

std::unique_ptr<DElement> DuplicateElement(const DElement& element) {
    const DElementKind* kind = FindElementKind(element.type);
    if (kind == nullptr) return nullptr;
    int id = element.paper != nullptr ? element.paper->NewId() : element.id;
    return kind->duplicate(element, id);
}

}  // namespace tarnok
