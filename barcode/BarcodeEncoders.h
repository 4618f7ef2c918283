#pragma once
// The eighteen 1-D encoders. Each turns a content text into the string a layout
// draws: a module string ("1" dark, "0" light), an element string ("1" wide,
// "0" narrow, bars and spaces alternating from a bar) or, for POSTNET, a string
// of tall ("1") and short bars. Invalid content is reported by throwing
// EncodeError with the symbology's message; the front end turns it into false.

#include <exception>
#include <string>
#include <vector>

namespace BarcodeLib {

class EncodeError : public std::exception {
public:
    explicit EncodeError(std::u16string message);
    const std::u16string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return narrow_.c_str(); }

private:
    std::u16string message_;
    std::string narrow_;
};

// Encoders are made as local objects per symbol and never deleted through the
// base, hence the protected non-virtual destructor.
class BarcodeEncoder {
public:
    // The check character(s) the symbology appends to text; none by default.
    virtual std::u16string GetCheckText(const std::u16string& text);
    // With addCheck, appends GetCheckText(text) to text first (the caller sees
    // the extended text); then writes the symbol string into out.
    virtual void Encode(std::u16string& text, std::u16string& out, bool addCheck) = 0;

protected:
    BarcodeEncoder() = default;
    BarcodeEncoder(const BarcodeEncoder&) = default;
    BarcodeEncoder& operator=(const BarcodeEncoder&) = default;
    ~BarcodeEncoder() = default;
};

class CodabarEncoder : public BarcodeEncoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code11Encoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code39Encoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code39ExtEncoder : public Code39Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code93Encoder : public BarcodeEncoder {
public:
    // The four full-ASCII shift characters as they stand in a substituted text.
    static constexpr char16_t kShiftDollar = 0xB9;
    static constexpr char16_t kShiftPercent = 0xB2;
    static constexpr char16_t kShiftSlash = 0xB3;
    static constexpr char16_t kShiftPlus = 0xA3;

    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code93ExtEncoder : public Code93Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

// Automatic code sets; the fixed-set classes below walk one set only.
class Code128Encoder : public BarcodeEncoder {
public:
    // The symbol values the automatic choice of code sets gives text: start
    // code, data and code-set switches, without checksum and stop.
    static std::vector<int> Values(const std::u16string& text);
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code128AEncoder : public Code128Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code128BEncoder : public Code128Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Code128CEncoder : public Code128Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

// Shared EAN/UPC check rule: weights 3, 1, 3, ... from the rightmost digit.
class EANEncoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override = 0;
};

class EAN8Encoder : public EANEncoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class EAN13Encoder : public EANEncoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class UPCAEncoder : public EANEncoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class UPCEEncoder : public EANEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
    // The 11-digit UPC A form of a 7-digit text (an 8-digit one keeps its
    // check digit at the end).
    static std::u16string Expand(const std::u16string& text);
};

class Standard2of5Encoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class Interleaved2of5Encoder : public Standard2of5Encoder {
public:
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class MSIPlesseyEncoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

class PostNetEncoder : public BarcodeEncoder {
public:
    std::u16string GetCheckText(const std::u16string& text) override;
    void Encode(std::u16string& text, std::u16string& out, bool addCheck) override;
};

}  // namespace BarcodeLib
