#pragma once
// Form inputs: the fields of a record that the data-entry forms edit, carried
// between the page list and the forms. FormInput is one field, FormInputMap all
// input fields of one record, FormInputMapArray several records.

#include <map>
#include <string>
#include <vector>

struct FormInput {
    // -1 multi-line text or 2-D code; 0 1-D barcode; otherwise the single-line text's input type
    // (1 choice list, 2 date, others a one-line box).
    int inputType = 0;
    std::u16string value;
    std::u16string options;  // JSON text: {"items": [...]} or {"format": "..."}; may be empty
    std::u16string defaultText;

    FormInput() = default;
    FormInput(int type, const char16_t* opts) : inputType(type), options(opts ? opts : u"") {}
};

namespace tarnok {

class FormInputMap {
public:
    FormInputMap() = default;
    virtual ~FormInputMap() { Clear(); }
    FormInputMap(const FormInputMap&) = delete;
    FormInputMap& operator=(const FormInputMap&) = delete;

    void Clear();

    int recordIndex = 0;                          // the page's index in the page list
    int subIndex = 0;                             // the record's position on the page
    std::map<std::u16string, FormInput*> inputs;  // owned; ordered by field name
};

class FormInputMapArray {
public:
    FormInputMapArray() = default;
    virtual ~FormInputMapArray() { Clear(); }
    FormInputMapArray(const FormInputMapArray&) = delete;
    FormInputMapArray& operator=(const FormInputMapArray&) = delete;

    void Clear();

    std::vector<FormInputMap*> maps;  // owned
};

}  // namespace tarnok
