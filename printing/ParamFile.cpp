#include "printing/ParamFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "core/TextHelpers.h"
#include "platform/win/Files.h"
#include "printing/JpegPdfDocument.h"
#include "printing/StoreClock.h"

namespace tarnok {
namespace {

constexpr int kDefaultDpi = 203;

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Moves tmp to path unless path exists; EEXIST in errno when it does.
bool RenameNoReplace(const std::string& tmp, const std::string& path) {
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the flag: a hard link fails on an existing name just the same.
    if (::link(tmp.c_str(), path.c_str()) != 0) return false;
    ::unlink(tmp.c_str());
    return true;
}

// Writes bytes into folder/<stem>.pdf, or <stem>-N.pdf when that name is taken; the file appears
// whole or not at all.
bool SaveUnique(const std::string& folder, const std::string& stem, const std::vector<uint8_t>& bytes,
                std::string& written) {
    std::string tmp = win::JoinPath(folder, ".pdf-XXXXXX");
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    tmp = name.data();
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    for (int n = 0; ok && n < 1000; ++n) {
        const std::string candidate =
            win::JoinPath(folder, n == 0 ? stem + ".pdf" : stem + "-" + std::to_string(n) + ".pdf");
        if (RenameNoReplace(tmp, candidate)) {
            written = candidate;
            return true;
        }
        if (errno != EEXIST) break;
    }
    ::unlink(tmp.c_str());
    return false;
}

}  // namespace

ParamFile::ParamFile(int printDefaultValues, int uniqueKey, const std::u16string& outputFolder)
    : PrintParams(printDefaultValues, uniqueKey), outputFolder_(outputFolder) {}

int ParamFile::AddPage(PageRenderer* context, int printDefaultValues, const std::string& recordJson) {
    lastMessage_.clear();
    if (!context) return -1;
    if (PageCount() >= kMaxPages) {
        lastMessage_ = u"PDF文件最多" + Utf8StringToWide(std::to_string(kMaxPages)) + u"页，本页未输出！";
        return kPageLimitReached;
    }
    RenderedPage image;
    const int rc = context->RenderPage(printDefaultValues != 0, recordJson, image);
    if (rc != 0) {
        lastMessage_ = context->GetMessage();
        return rc;
    }
    Page page{};
    if (!image.jpeg.empty()) {
        page.jpeg = std::move(image.jpeg);
    } else if (image.width <= 0 || image.height <= 0 ||
               image.rgb.size() < image.stride * static_cast<size_t>(image.height) ||
               !EncodeRgbJpeg(image.rgb.data(), image.width, image.height, image.stride, kJpegQuality,
                              page.jpeg)) {
        lastMessage_ = u"图片转码失败！";
        return kEncodeFailed;
    }
    JpegInfo info;
    if (!ReadJpegInfo(page.jpeg.data(), page.jpeg.size(), info)) {
        lastMessage_ = u"图片转码失败！";
        return kEncodeFailed;
    }
    const int dpi = context->GetDpi() > 0 ? context->GetDpi() : kDefaultDpi;
    page.width = info.width * 72.0 / dpi;
    page.height = info.height * 72.0 / dpi;
    pages_.push_back(std::move(page));
    return 0;
}

int ParamFile::OutputLocal(PageRenderer* context, const std::string& recordJson) {
    return AddPage(context, 1, recordJson);
}

std::u16string ParamFile::OutputMessage(PageRenderer*) const { return lastMessage_; }

bool ParamFile::WritePdf(PageRenderer*) {
    lastMessage_.clear();
    pdfPath_.clear();
    if (pages_.empty()) return false;
    std::vector<uint8_t> bytes;
    try {
        JpegPdfDocument doc(pages_.front().width, pages_.front().height);
        for (const Page& p : pages_) {
            if (!doc.AddJpegPage(p.jpeg.data(), p.jpeg.size(), p.width, p.height)) {
                lastMessage_ = u"写入PDF内容失败！";
                return false;
            }
        }
        if (!doc.Finish(bytes)) {
            lastMessage_ = u"生成PDF失败！";
            return false;
        }
    } catch (const std::bad_alloc&) {
        lastMessage_ = u"创建PDF失败！";
        return false;
    }
    std::tm tm{};
    if (!LocalTimeParts(StoreNow(), tm)) {
        lastMessage_ = u"保存PDF文件失败！";
        return false;
    }
    char stem[32];
    std::snprintf(stem, sizeof stem, "%d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string written;
    if (outputFolder_.empty() || !SaveUnique(WideStringToUtf8(outputFolder_), stem, bytes, written)) {
        lastMessage_ = u"保存PDF文件失败！";
        return false;
    }
    pdfPath_ = Utf8StringToWide(written);
    return true;
}

}  // namespace tarnok
