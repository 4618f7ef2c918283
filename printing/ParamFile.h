#pragma once
// The sink of FILE targets: renders each record into a page image and, when the
// run ends, writes the kept pages as one PDF named by the time of writing
// ("%d%02d%02d%02d%02d%02d.pdf") in the target's folder. Page size is the label's
// (or sheet's) size: dots x 72 / dpi points.

#include <string>
#include <vector>

#include "printing/PrintParams.h"

namespace tarnok {

class ParamFile : public PrintParams {
public:
    static constexpr int kMaxPages = 100;
    // AddPage result for a page beyond kMaxPages: it is not in the PDF, so it is not printed.
    static constexpr int kPageLimitReached = -200;
    // AddPage result when the page image cannot be turned into a JPEG.
    static constexpr int kEncodeFailed = -201;
    static constexpr int kJpegQuality = 90;

    ParamFile(int printDefaultValues, int uniqueKey, const std::u16string& outputFolder);
    ~ParamFile() override = default;

    // Renders one page (the record, or a sheet for an array page) and keeps it. 0 on success; the
    // render's code with the context's message; or one of the codes above with GetLastMessage().
    int AddPage(PageRenderer* context, int printDefaultValues, const std::string& recordJson);
    int OutputLocal(PageRenderer* context, const std::string& recordJson) override;
    std::u16string OutputMessage(PageRenderer* context) const override;

    // Writes the kept pages as one PDF; false with GetLastMessage() ("" when there was no page).
    // An existing file of the name is never replaced: a second file of the same second gets
    // "-1", "-2", ... before ".pdf".
    bool WritePdf(PageRenderer* context);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    const std::u16string& GetLastMessage() const { return lastMessage_; }
    // The file the last successful WritePdf wrote.
    const std::u16string& GetPdfPath() const { return pdfPath_; }

private:
    struct Page {
        double width;   // points
        double height;  // points
        std::vector<uint8_t> jpeg;
    };
    std::u16string outputFolder_;
    std::vector<Page> pages_;
    std::u16string lastMessage_;
    std::u16string pdfPath_;
};

}  // namespace tarnok
