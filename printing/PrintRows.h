#pragma once
// Print rows and pages: the pseudo fields the system writes into records, the
// page record of the page list (PrintItem) and the helpers every printing step
// uses to read and write one record of a page. A page is one record object, or
// on a multi-label sheet an array of records filling its cells.

#include <json/value.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarnok {

// Pseudo fields (UTF-8 member names).
inline constexpr const char* kFieldCopies = "$打印份数$";
inline constexpr const char* kFieldSerialCopies = "$流水份数$";
inline constexpr const char* kFieldSerialPage = "$流水页码$";
inline constexpr const char* kFieldPageNumber = "$页码$";
inline constexpr const char* kFieldPageCount = "$总页数$";
inline constexpr const char16_t* kFieldCopiesW = u"$打印份数$";
inline constexpr const char16_t* kFieldSerialCopiesW = u"$流水份数$";

inline constexpr int kMaxRecordCopies = 999;

// Print rows read from a data source as one table: every record holds the same members and every
// value is a text. A query's 100,000 records held as values would take a node, a map entry and
// copies of name and text per value; here a record's texts are one run of bytes in one buffer, and
// a record becomes a value or its compact text only when a page is made of it.
class RecordTable {
public:
    RecordTable() = default;
    // The members of every record. A name given twice is one member, whose value is the later
    // column's (as setting the member twice leaves it).
    explicit RecordTable(std::vector<std::string> names);

    const std::vector<std::string>& Names() const { return names_; }
    size_t RowCount() const { return names_.empty() ? 0 : ends_.size() / names_.size(); }
    bool empty() const { return RowCount() == 0; }

    // Appends the next value of the row being added, in the order of Names(); a row is complete
    // after Names().size() values.
    void AddValue(std::string_view text) {
        bytes_.append(text);
        ends_.push_back(bytes_.size());
    }
    // Drops the last row, complete or not.
    void DropLastRow();
    std::string_view Value(size_t row, size_t column) const {
        const size_t i = row * names_.size() + column;
        const size_t begin = i == 0 ? 0 : ends_[i - 1];
        return {bytes_.data() + begin, ends_[i] - begin};
    }
    // The columns a record holds as members, in the members' order (the byte order of the names):
    // every column but those a later one of the same name takes the place of.
    const std::vector<size_t>& Members() const { return order_; }
    // The bytes of the texts of a row's members together.
    size_t RowTextBytes(size_t row) const;

    // A row as its record (an object of strings), and every row as an array of them.
    Json::Value Record(size_t row) const;
    Json::Value ToJson() const;
    // Appends CompactJsonText(Record(row)) without making the record.
    void AppendRecordText(size_t row, std::string& out) const;

private:
    std::vector<std::string> names_;
    std::vector<size_t> order_;  // Members()
    std::string bytes_;
    std::vector<size_t> ends_;  // the end of each value in bytes_, row after row
};

}  // namespace tarnok

// One page of the page list: one unit of printing, status and logging. The page is held as compact
// JSON text for the life of the list (a parsed record takes about ten times its text, and a list may
// hold 100,000 of them); it is expanded when it is sent, logged or shown.
struct PrintItem {
    static constexpr int kNew = 0;
    static constexpr int kPrinted = 2;
    static constexpr int kFailed = -1;

    // The page as a value (null for a page never set).
    Json::Value Page() const;
    void SetPage(const Json::Value& page);
    // A one-record page given as the compact text of its record without the four pseudo fields
    // (RecordTextWithoutPseudo) and their values: the same page SetPage makes of the record carrying
    // them, without expanding it. Copies of a record share the text and differ in these numbers only.
    void SetRecordPage(std::string_view text, int32_t pageNumber, int32_t pageCount, int32_t serialCopies,
                       int32_t serialPage);
    std::string_view PageText() const { return {text_.get(), textSize_}; }

    // The error of the last failed attempt. Few pages ever have one, so it takes a pointer's room
    // until it is set instead of an empty string's four words on every page of a long list.
    class Message {
    public:
        Message() = default;
        Message(const Message& other) { *this = other; }
        Message(Message&&) noexcept = default;
        Message& operator=(const Message& other) {
            if (this != &other) *this = other.Text();
            return *this;
        }
        Message& operator=(Message&&) noexcept = default;
        Message& operator=(std::u16string_view text) {
            if (text.empty())
                text_.reset();
            else
                text_ = std::make_unique<std::u16string>(text);
            return *this;
        }
        Message& operator=(const std::u16string& text) { return *this = std::u16string_view(text); }
        Message& operator=(const char16_t* text) { return *this = std::u16string_view(text); }
        const std::u16string& Text() const {
            static const std::u16string kEmpty;
            return text_ ? *text_ : kEmpty;
        }
        operator const std::u16string&() const { return Text(); }
        bool empty() const { return !text_; }
        void clear() { text_.reset(); }

    private:
        std::unique_ptr<std::u16string> text_;
    };

    int status = kNew;
    Message message;

private:
    void SetText(std::string_view text);

    // The pseudo fields every record of a one-record page carries ("$页码$", "$总页数$", "$流水份数$",
    // "$流水页码$") take most of its text: they are held as numbers beside it.
    static constexpr int kPseudoFields = 4;
    // In this order a page packs into 48 bytes.
    std::unique_ptr<char[]> text_;  // exactly the text: a string would keep room to spare
    int32_t pseudo_[kPseudoFields] = {};
    uint32_t textSize_ = 0;
    uint8_t pseudoHeld_ = 0;  // bit i: pseudo_[i] was taken out of the text
};

// Copies of a record: "$打印份数$" as an integer or a numeric text, clamped to 1..999; 1 when absent,
// unreadable, or for anything but an object record (a multi-label page prints the dialog's copies).
int GetRecordCopies(const Json::Value& record);
// "$流水份数$" as an integer or numeric text, not range-checked; false when absent or unreadable.
bool GetRecordSerialCopies(const Json::Value& record, int& out);

// One record of a page: sub-index 0 of an object or null page is the page itself, sub-index i of
// an array page its i-th element (an object or null); nothing else can be addressed.
const Json::Value* PageRecord(const Json::Value& page, int subIndex);
Json::Value* PageRecord(Json::Value& page, int subIndex);
// The number of records on a page: 1 for an object or null page, the elements of an array page.
int PageRecordCount(const Json::Value& page);

// The member's text (JsonMemberToText); false for a bad address or a missing or null member.
bool GetRecordItemText(const Json::Value& page, int subIndex, const char16_t* field, std::string& out);
// The member's styled JSON text when it is null or an array; else false.
bool GetRecordItemJson(const Json::Value& page, int subIndex, const char16_t* field, std::string& out);
// Sets the member to a string (created when missing); false when the record cannot be addressed.
bool SetRecordItemText(Json::Value& page, int subIndex, const char16_t* field, const char* utf8Text);

// Appends the page's key texts (RecordKeyText: the same text the log stores, numbers included,
// an empty text counting as missing). False at the first record without a key (the keys before it
// stay appended), for an empty array page and for any other page type.
bool CollectRecordKeys(const Json::Value& page, const char16_t* keyField, std::list<std::string>& keys);

// Parses text and replaces target only on success.
bool JsonParseInto(Json::Value& target, const std::string& text);
bool JsonParseInto(Json::Value& target, const char* begin, const char* end);

// The value as compact JSON text that JsonParseInto reads back as the same value (texts that are
// not UTF-8 included).
std::string CompactJsonText(const Json::Value& value);

// The compact text of a record (an object or null) with "$页码$", "$总页数$", "$流水份数$" and
// "$流水页码$" taken out: what SetRecordPage takes. A null record reads as an empty object, as the
// page list makes it one when it numbers it. The record is changed.
std::string RecordTextWithoutPseudo(Json::Value& record);

// The page as styled JSON text in UTF-8 (non-ASCII characters unescaped), as it is sent and logged.
std::string PageToStyledJson(const Json::Value& page);
