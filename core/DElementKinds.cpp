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

template <class T>
std::unique_ptr<DElement> Copy(const DElement& e) {
    const T* typed = dynamic_cast<const T*>(&e);
    if (typed == nullptr) return nullptr;
    return std::unique_ptr<DElement>(new (std::nothrow) T(*typed));
}

template <class T>
std::unique_ptr<DElement> Duplicate(const DElement& e, int newId) {
    const T* typed = dynamic_cast<const T*>(&e);
    if (typed == nullptr) return nullptr;
    return std::unique_ptr<DElement>(new (std::nothrow) T(*typed, newId));
}

// Texts are one class in the file and in the snapshot; the type code decides
// whether the copy wraps or not.
template <int Type>
std::unique_ptr<DElement> CopyText(const DElement& e) {
    const DLabel* label = dynamic_cast<const DLabel*>(&e);
    if (label == nullptr) return nullptr;
    return DLabel::CopyAs(*label, Type);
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
    {kElementLine, "DLine", 1, 1, CreateFromDrag<DLine>, Copy<DLine>, Duplicate<DLine>},
    {kElementImage, "DImage", 6, 2, CreatePlain<DImage>, Copy<DImage>, Duplicate<DImage>},
    {kElementSingleLine, "DLabelSingleline", 7, 3, CreateText<kElementSingleLine>,
     CopyText<kElementSingleLine>, DuplicateText<kElementSingleLine>},
    {kElementMultiLine, "DLabelMultiline", 7, 3, CreateText<kElementMultiLine>, CopyText<kElementMultiLine>,
     DuplicateText<kElementMultiLine>},
    {kElementEllipse, "DEllipse", 2, 4, CreateFromDrag<DEllipse>, Copy<DEllipse>, Duplicate<DEllipse>},
    {kElementBox, "DBox", 3, 5, CreateFromDrag<DBox>, Copy<DBox>, Duplicate<DBox>},
    {kElementTable, "DTable", 5, 6, CreatePlain<DTable>, Copy<DTable>, Duplicate<DTable>},
    {kElementBarcode2D, "DBarcode2D", 9, 8, CreatePlain<DBarcode2D>, Copy<DBarcode2D>, Duplicate<DBarcode2D>},
    {kElementBarcode, "DBarcode", 8, 7, CreatePlain<DBarcode>, Copy<DBarcode>, Duplicate<DBarcode>},
    {kElementDiamond, "DDiamond", 4, 9, CreateFromDrag<DDiamond>, Copy<DDiamond>, Duplicate<DDiamond>},
    {kElementPath, "DPath", 10, 10, CreateAtOrigin<DPath>, Copy<DPath>, Duplicate<DPath>},
    {kElementWordArt, "DWordArt", 11, 11, CreatePlain<DWordArt>, Copy<DWordArt>, Duplicate<DWordArt>},
    {kElementVariable, "DVariable", 12, 0, CreatePlain<DVariable>, Copy<DVariable>, Duplicate<DVariable>},
    {kElementGrid, "DGrid", 13, 12, CreatePlain<DGrid>, Copy<DGrid>, Duplicate<DGrid>},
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

std::unique_ptr<DElement> DuplicateElement(const DElement& element) {
    const DElementKind* kind = FindElementKind(element.type);
    if (kind == nullptr) return nullptr;
    int id = element.paper != nullptr ? element.paper->NewId() : element.id;
    return kind->duplicate(element, id);
}

}  // namespace tarnok
