/*
 * Lists, thumbnails, adds and deletes the user's pictures in one folder. LoadPictureItems decodes
 * each listed file and hands it to MakePictureThumbnail. AddImages asks for files, makes the
 * folder, then passes each file to CopyIntoFolderUnique. That function names the copy through
 * FileNameOf and NumberedName and moves the bytes with CopyBytes, over descriptors owned by Fd.
 * DeleteImage checks that the file is there, asks, then unlinks it; the commands keep no state
 * beyond the dialog service and the folder given at construction.
 */
#include "library/UserImages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/ImageHelpers.h"
#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"
#include "library/LabelViews.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/win/Files.h"

namespace tarnok::library {

namespace {

// Past this many numbered names the file is passed over, as when no unique
// name can be made.
constexpr int kMaxNameNumber = 9999;

// Only '/' separates here: "pics/a.png" gives "a.png", and a path without one comes back whole.
std::u16string FileNameOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// "name.ext" -> "name (n).ext"; a leading dot is part of the name.
std::u16string NumberedName(const std::u16string& name, int n) {
    // The number goes before the last dot: "a.tar.gz" with 3 gives "a.tar (3).gz", while ".hidden"
    // (dot at 0) or "readme" gets it at the end, as in "readme (3)".
    const size_t dot = name.find_last_of(u'.');
    const std::u16string number = u" (" + Utf8StringToWide(std::to_string(n)) + u")";
    if (dot == std::u16string::npos || dot == 0) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

// Owns one descriptor and closes it when it leaves scope; the -1 of a failed open is never closed.
// release() hands the descriptor out so a caller can close it and check the result itself.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Reads 64 KiB at a time until end of file and retries a read or write cut short by a signal. A
// short write is resumed at `done`, so all n bytes reach `to`; any other error answers false.
bool CopyBytes(int from, int to) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

}  // namespace

std::unique_ptr<Gdiplus::Bitmap> MakePictureThumbnail(Gdiplus::Image* picture) {
    using namespace Gdiplus;
    auto thumb =
        std::make_unique<Bitmap>(kThumbnailSize, kThumbnailSize, PixelFormat24bppRGB, Color(255, 255, 255));
    // The white bitmap is made first, so a null or zero-sized picture still yields a white square.
    if (!picture || picture->GetWidth() == 0 || picture->GetHeight() == 0) return thumb;
    const REAL w = static_cast<REAL>(picture->GetWidth()), h = static_cast<REAL>(picture->GetHeight());
    // The larger side becomes 60: a 120 x 60 picture scales by 0.5 to 60 x 30 and is drawn at (0,
    // 15).
    const REAL scale = kThumbnailSize / std::max(w, h);
    const REAL sw = w * scale, sh = h * scale;
    Graphics g(thumb.get());
    g.DrawImage(picture, RectF((kThumbnailSize - sw) / 2, (kThumbnailSize - sh) / 2, sw, sh));
    return thumb;
}

std::vector<PictureItem> LoadPictureItems(const std::u16string& folder) {
    std::vector<PictureItem> items;
    NameMap files;
    // A listing that fails gives no items at all.
    if (!ListFilesWithExtensions(folder, files, {u".jpg", u".jpeg", u".png", u".bmp"})) return items;
    for (const auto& [name, path] : files) {
        // A file that does not decode still gets an item, and its thumbnail stays plain white.
        std::shared_ptr<Gdiplus::Bitmap> picture = DecodePictureFile(WideStringToUtf8(path));
        items.push_back({name, path, MakePictureThumbnail(picture.get())});
    }
    return items;
}

CopyResult CopyIntoFolderUnique(const std::u16string& source, const std::u16string& folder,
                                std::u16string* copiedPath) {
    Fd in(::open(WideStringToUtf8(source).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // Only a regular source file that opens is copied; a folder or a device fails before any name
    // is tried.
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return CopyResult::kFailed;
    const std::u16string name = FileNameOf(source);
    for (int n = 1; n <= kMaxNameNumber; ++n) {
        const std::u16string target = JoinPath(folder, n == 1 ? name : NumberedName(name, n));
        const std::string path = WideStringToUtf8(target);
        // O_EXCL makes creation fail with EEXIST when anything already has the name, a symlink
        // included, and the loop then tries the next number. Any other open error ends the copy.
        Fd out(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (out.get() < 0) {
            if (errno == EEXIST) continue;
            return CopyResult::kFailed;
        }
        const bool copied = CopyBytes(in.get(), out.get());
        // The descriptor is released so that close's own error counts; a copy that fails this late
        // removes its partial file.
        if (!copied || ::close(out.release()) != 0) {
            ::unlink(path.c_str());
            return CopyResult::kFailed;
        }
        if (copiedPath) *copiedPath = target;
        return CopyResult::kCopied;
    }
    // Every name from "name" and "name (2)" through "name (9999)" was taken.
    return CopyResult::kNoFreeName;
}

bool UserImageCommands::AddImages() {
    FileDialogSpec spec;
    spec.defaultExtension = u"bmp";
    spec.filter = kAddImagesFilter;
    std::vector<std::u16string> chosen;
    if (!dialogs_.OpenFiles(spec, chosen)) return false;
    // A file where the folder belongs is left alone (CreateDirectoryPath fails on it): it may be someone's.
    if (!CreateDirectoryPath(folder_.c_str())) {
        dialogs_.MessageBox(libmsg::kCopyNoFolder, MsgButtons::Ok);
        return false;
    }
    int copied = 0;
    for (const std::u16string& file : chosen) {
        switch (CopyIntoFolderUnique(file, folder_)) {
            case CopyResult::kCopied:
                ++copied;
                break;
            // A file with no free name is skipped without a message.
            case CopyResult::kNoFreeName:
                break;
            case CopyResult::kFailed:
                dialogs_.MessageBox(u"图片【" + FileNameOf(file) + u"】复制失败！", MsgButtons::Ok);
                break;
        }
    }
    // A failed file does not stop the others; the answer is true when any file was copied.
    return copied > 0;
}

bool UserImageCommands::DeleteImage(const std::u16string& path) {
    const std::string file = WideStringToUtf8(path);
    // An empty path or a file already gone answers false without asking.
    if (path.empty() || !win::FileExists(file)) return false;
    if (dialogs_.MessageBox(u"您确定要删除我的图标 " + FileNameOf(path) + u" 吗？", MsgButtons::YesNo) !=
        MsgAnswer::Yes)
        return false;
    if (::unlink(file.c_str()) != 0) {
        dialogs_.MessageBox(u"删除失败！", MsgButtons::Ok);
        return false;
    }
    return true;
}

}  // namespace tarnok::library
