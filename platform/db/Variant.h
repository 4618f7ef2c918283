#pragma once
// The database value of our ADO stand-in: a tagged value with the VARIANT type
// numbers that the data dialogs test, and the ADO data type numbers of columns
// and parameters. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace db {

// VARIANT type numbers (VARENUM) that a value can carry.
enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_BLOB = 65,
    VT_STREAM = 66,
};

// ADO data type numbers (DataTypeEnum) of columns and parameters.
enum AdoType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// What a column or parameter of an ADO type holds, for binding and comparing.
enum class TypeClass { Integer, Real, Text, DateTime, Binary, Other };
TypeClass ClassOf(int adoType);

struct Variant {
    uint16_t vt = VT_EMPTY;
    int64_t i = 0;               // signed integers, VT_BOOL (0 or -1), VT_CY (value x 10000)
    uint64_t u = 0;              // unsigned integers; VT_DECIMAL: the low 64 bits of the magnitude
    double d = 0;                // VT_R4, VT_R8, VT_DATE (days since 1899-12-30)
    uint8_t scale = 0;           // VT_DECIMAL
    bool negative = false;       // VT_DECIMAL
    std::string str;             // VT_BSTR
    std::vector<uint8_t> bytes;  // VT_BLOB

    // Makes this a value of that type with nothing set, as a new one is, but keeps the room of its
    // text and bytes: a reader that reads row after row into one variant allocates only for a
    // longer text than before.
    void Reset(uint16_t type) {
        vt = type;
        i = 0;
        u = 0;
        d = 0;
        scale = 0;
        negative = false;
        str.clear();
        bytes.clear();
    }

    static Variant Null() {
        Variant v;
        v.vt = VT_NULL;
        return v;
    }
    static Variant Int(int64_t x) {
        Variant v;
        v.vt = VT_I8;
        v.i = x;
        return v;
    }
    static Variant Real(double x) {
        Variant v;
        v.vt = VT_R8;
        v.d = x;
        return v;
    }
    static Variant Text(std::string s) {
        Variant v;
        v.vt = VT_BSTR;
        v.str = std::move(s);
        return v;
    }
    static Variant Blob(std::vector<uint8_t> b) {
        Variant v;
        v.vt = VT_BLOB;
        v.bytes = std::move(b);
        return v;
    }
};

}  // namespace db
