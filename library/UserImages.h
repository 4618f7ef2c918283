// The user's own pictures in Files/UserImages ("我的图标"): which files are
// listed, their 60 by 60 thumbnails, and the add and delete commands with
// their messages. The wx pane only shows what these give it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/DialogService.h"

namespace Gdiplus {
class Bitmap;
class Image;
}  // namespace Gdiplus

namespace tarnok::library {

// Both image panes draw their items this size, on white.
inline constexpr int kThumbnailSize = 60;

inline constexpr const char16_t* kAddImagesFilter =
    u"图片(*.bmp;*.jpg;*.jpeg;*.png;*.gif)|*.bmp;*.jpg;*.jpeg;*.png;*.gif||";

struct PictureItem {
    std::u16string name;  // the file name, extension included
    std::u16string path;
    std::unique_ptr<Gdiplus::Bitmap> thumbnail;
};

// The pictures of the folder: regular files ending in .jpg, .jpeg, .png or
// .bmp in any letter case (a .gif may lie there but is not listed), in the
// library's name order, each with its thumbnail. A missing folder gives none.
std::vector<PictureItem> LoadPictureItems(const std::u16string& folder);

// A white 60 by 60 bitmap with the picture scaled by 60 / its larger side and
// centred; a null or empty picture leaves it white.
std::unique_ptr<Gdiplus::Bitmap> MakePictureThumbnail(Gdiplus::Image* picture);

enum class CopyResult { kCopied, kNoFreeName, kFailed };

// Copies the file into the folder under its own name or, when that is taken,
// the first free "name (2).ext", "name (3).ext", ...; the copy is created
// exclusively, so it never replaces a file, even one that appears meanwhile.
// A failed copy leaves nothing behind.
CopyResult CopyIntoFolderUnique(const std::u16string& source, const std::u16string& folder,
                                std::u16string* copiedPath = nullptr);

// The commands of the my-icons pane over its folder.
class UserImageCommands {
public:
    UserImageCommands(DialogService& dialogs, std::u16string folder)
        : dialogs_(dialogs), folder_(std::move(folder)) {}

    // 145 "添加图片": chosen files are copied into the folder; true when at
    // least one was (the pane then lists the folder again).
    bool AddImages();
    // 20008: asks, then deletes the picture; true when it was deleted.
    bool DeleteImage(const std::u16string& path);

private:
    DialogService& dialogs_;
    std::u16string folder_;
};

}  // namespace tarnok::library
