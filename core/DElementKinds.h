#pragma once
// The one table of element kinds: each kind's type code in the document model,
// its record code in label files, its class number on the print side, how to
// make, copy and duplicate it, and where its format fields, data binding and
// paint cache key are. The undo snapshot, the label codec and the canvas all
// read this table; the label codec keys its table of record readers and
// writers by the record code. A new kind brings its class (facets included),
// its record with one row in the codec's table, and one row here.

#include <memory>
#include <span>
#include <string>

#include "core/DElement.h"

namespace tarnok {

struct DElementKind {
    int type;               // DElementType
    const char* className;  // for messages and tests
    int fileCode;           // element record tag of label files
    int printCode;          // class number of the print-side model; 0 = never printed
    // A new element of the kind with its constructor defaults (as the label
    // reader makes it before filling the fields).
    std::unique_ptr<DElement> (*create)(DPaper* paper);
    // A copy keeping the id; null when the element is not of the kind's class.
    std::unique_ptr<DElement> (*copy)(const DElement& element);
    // A copy with the given id; null on a class mismatch.
    std::unique_ptr<DElement> (*duplicate)(const DElement& element, int newId);
    // The kind's facets (DElementFacets.h); null where the kind has none. Each
    // gives nothing for an element of another class.
    DElementFormat (*format)(DElement& element) = nullptr;
    DElementBinding (*binding)(DElement& element) = nullptr;
    // Adds the element's own fields to its paint cache key; null for kinds
    // that are drawn each time.
    bool (*drawKey)(const DElement& element, DDrawKey& key) = nullptr;
};

std::span<const DElementKind> ElementKinds();
// The row of a type code; null for 0 (the rubber band) and unknown codes.
const DElementKind* FindElementKind(int type);
// The row of a label-file record tag; single- and multi-line texts share tag 7,
// which gives the single-line row.
const DElementKind* FindElementKindByFileCode(int fileCode);

std::unique_ptr<DElement> CreateElement(DPaper* paper, int type);
// The facets of an element through its kind's row; empty for kinds without.
DElementFormat FormatOf(DElement& element);
DElementBinding BindingOf(DElement& element);
// The paint cache key of the element, its place, selection and dpi included;
// empty for kinds that are drawn each time.
std::string DrawKeyOf(const DElement& element);
// A duplicate that takes the next id of its paper (the canvas's copy and paste).
std::unique_ptr<DElement> DuplicateElement(const DElement& element);

}  // namespace tarnok
