#pragma once
// The print context of one label: loads a label byte image into the print-side
// model, binds data records into it, and turns it into printer-language bytes,
// drawn pages or a label bitmap, then hands the result to a transport. Every
// operation but RenderLabelBitmap leaves its result in errorCode and message
// ("打印成功！" after a successful send) for the caller to show.

#include <json/value.h>

#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "labelfile/KElement.h"
#include "labelfile/KPaper.h"
#include "printer/Transport.h"

namespace Gdiplus {
class Bitmap;
}

namespace tarnok {

class BaseEncoder;
class EncoderGraphicCache;
struct PrintPage;
struct TumraAddinBinding;

namespace context {
// Codes beyond the ones every caller already knows: the faults a send must not
// report as printed.
inline constexpr int kTooManyRecords = -6;    // more records than the sheet has cells
inline constexpr int kNoRecord = -7;          // a multi-up send without records, or a null record
inline constexpr int kInvalidBarcode = -8;    // 1-D content its symbology refuses
inline constexpr int kElementUnwritten = -9;  // an element the printer language could not write
inline constexpr int kBitmapFailed = -2;      // no bitmap could be made
inline constexpr int kPageDraw = -10;         // the sheet could not be put on the page
inline constexpr int kPageTooLarge = -11;     // the sheet is larger than any page can be
inline constexpr int kRfidValue = -104;       // add-in send: the RFID value cannot be evaluated
inline constexpr int kJobTooLarge = -11;      // the job would pass the bound of one send
inline constexpr int kOutOfMemory = -12;      // memory ran out while the job was made
// The most bytes one send builds. ESC/POS has no copy count of its own, so its
// copies repeat the label image; beyond this the caller sends fewer copies.
inline constexpr size_t kMaxJobBytes = size_t{64} << 20;
}  // namespace context

class VMQContext {
public:
    VMQContext();
    virtual ~VMQContext();
    VMQContext(const VMQContext&) = delete;
    VMQContext& operator=(const VMQContext&) = delete;

    void Clear();
    // 0 (errorCode 0), -1 damaged image, -2 version too old. dpi 0 or below:
    // the label's design dpi.
    int Load(const char* data, int size, int dpi, int fullSetup);
    bool GetFirstFieldName(std::u16string& out) const;
    // One record of every bound text, 1-D and 2-D code's default content.
    void BuildDefaultDataRow(Json::Value& row) const;

    // Binds record into the visible elements and hands each to the encoder at
    // the cell origin (x, y) in dots; positions are unchanged afterwards. False
    // when an element was left out because its 1-D content is invalid (Encode
    // then fails the send naming the first such element).
    bool DrawAll(bool useDefaults, const Json::Value& record, BaseEncoder* encoder, int x, int y);

    // Printer-language bytes for one record (an object) or, on a multi-up
    // sheet, an array of records. recordJson is read by its length.
    int Encode(bool useDefaults, int copies, const char* recordJson, int recordJsonLength,
               std::vector<char>& out);

    // The whole sheet drawn onto a printer page.
    int PrintToDC(bool useDefaults, const char* recordJson, int recordJsonLength, const PrintPage& page,
                  bool fitToPage, bool monochrome);
    // One label drawn into a new 24-bit bitmap that the caller owns. 0, or
    // non-zero with *out null (-2 no bitmap, -8 invalid 1-D content; both also
    // set errorCode and message).
    int RenderLabelBitmap(bool useDefaults, const char* recordJson, int recordJsonLength,
                          Gdiplus::Bitmap** out);

    // ---- sends: make the output, then hand it to a transport ----
    int SendToFile(const char* recordJson, int recordJsonLength, int copies, const std::string& path);
    int SendToLpt(bool useDefaults, const char* recordJson, int recordJsonLength, int copies,
                  const std::string& portName);
    int SendToCom(bool useDefaults, const char* recordJson, int recordJsonLength, int copies,
                  const std::string& portName, int baudRate, int byteSize, int parity, int stopBits);
    int SendToTcp(bool useDefaults, const char* recordJson, int recordJsonLength, int copies,
                  const std::string& address, int port);
    int SendToUsb(bool useDefaults, const char* recordJson, int recordJsonLength, int copies,
                  const std::string& devicePath);
    // raw: the encoded bytes as a raw job; else copies drawn pages as one job.
    int SendToPrinter(bool useDefaults, const char* recordJson, int recordJsonLength, int copies,
                      const std::string& printerName, bool raw, bool fitToPage, bool monochrome);
    int SendToTumra(const char* recordJson, int recordJsonLength, int copies, const std::string& printerName,
                    const std::string& paperName, int chipClass, int upChannel);

    // From here on every send goes to one printer, in order (a print run):
    // a text graphic that repeats may be stored in the printer once and
    // recalled by the labels after it (ZPL). Off again: every label carries
    // its graphics, as outside a run.
    void StoreRepeatedGraphics(bool on);

    // What became of the output of the last Encode (0: it reached the
    // printer), passed through: graphics it stored in the printer count as
    // held only then. The sends call it; so does a caller that delivers
    // Encode's bytes itself.
    int Sent(int rc);
    // Whether the output of the last Encode stores graphics in the printer:
    // its Sent must then come before the next Encode. Without such graphics
    // the next page may be made while this one is still going out; only a
    // failed send needs reporting, and the page made meanwhile is made again.
    bool OutputStoresGraphics() const;

    // How many text graphics Encode took from the ones kept since Load
    // instead of rasterising them again.
    size_t TextGraphicsReused() const;

    // The page size a GDI job asks for (hundredths of a millimetre), turned for
    // a rotation of 90 or 270 degrees; false when it does not fit an int.
    bool SheetMediaSizeOf(int& width, int& length) const;

    int errorCode = 0;
    int fullSetup = 1;
    KPaper paper;
    RfidSpec rfid;
    std::u16string message;
    std::list<std::unique_ptr<KElement>> elements;  // image order = drawing order
    std::list<std::u16string> keyFields;

    // Where the sends reach the outside world (tests point it elsewhere).
    TransportEnv transportEnv;
    TumraAddinBinding* tumraBinding = nullptr;  // null: the process's binding
    double pageDpi = 0;                         // GDI jobs; 0: the paper's dpi
    // The print settings' tag lock password for the PPLE encoder; empty: its default.
    std::string rfidLockPassword;

private:
    struct Cells;
    int Fail(int code, std::u16string text);
    int CheckRecords(const char* json, int length, Json::Value& value, bool& multiUp);
    int CheckRecordCells(const Json::Value& records, bool objectsOnly);
    int RenderSheet(bool useDefaults, const Json::Value& value, bool labelOnly, bool monochrome,
                    bool encodeRules, std::unique_ptr<Gdiplus::Bitmap>& out);
    // Runs the work of a public entry; what it throws (memory running out)
    // becomes the entry's error code and message, never an exception.
    template <class Step>
    int Guarded(Step&& step);
    int EncodeJob(bool useDefaults, int copies, const char* recordJson, int recordJsonLength,
                  std::vector<char>& out);
    int RenderLabelBitmapStep(bool useDefaults, const char* recordJson, int recordJsonLength,
                              Gdiplus::Bitmap** out);
    int PrintToDCStep(bool useDefaults, const char* recordJson, int recordJsonLength, const PrintPage& page,
                      bool fitToPage, bool monochrome);
    int EncodeEscPos(bool useDefaults, int copies, const Json::Value& value, std::vector<char>& out);
    TransportStatus Status() { return TransportStatus{errorCode, message}; }

    // The first element skipped for invalid 1-D content during one draw pass.
    std::u16string invalidBarcode_;
    // Text graphics kept from one Encode to the next (emptied by Load and Clear).
    std::unique_ptr<EncoderGraphicCache> graphicCache_;
};

// A printer language a paper may name. make is null for "ESC", which prints
// as an ESC/POS raster without an encoder.
struct PrinterLanguage {
    using Factory = std::unique_ptr<BaseEncoder> (*)(const KPaper* paper, int copies, int fullSetup);
    const char16_t* name;
    Factory make;
};
// Every name that chooses an encoder of its own (or, for "ESC", the raster).
std::span<const PrinterLanguage> PrinterLanguages();

// The encoder that the printer-language name chooses (case-insensitive; any
// name not listed, the empty one included, is ZPL). Null for "ESC".
std::unique_ptr<BaseEncoder> CreateEncoderFor(const std::u16string& language, const KPaper* paper, int copies,
                                              int fullSetup, const std::string& rfidLockPassword = {});
bool IsEscPosLanguage(const std::u16string& language);

}  // namespace tarnok
