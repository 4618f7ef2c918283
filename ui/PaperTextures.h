#pragma once
// The paper textures ("箱纹", "布纹", "墙纹") as PNG resources of the design view,
// shared with the dialogs that show samples of them.

namespace Gdiplus {
class Bitmap;
}

namespace tarnok {

// The resource id of a paper's texture (1 box, 2 cloth, 3 wall); 0 for none.
constexpr unsigned PaperTextureResource(int texture) {
    switch (texture) {
        case 1:
            return 12519;
        case 2:
            return 12520;
        case 3:
            return 12518;
        default:
            return 0;
    }
}

// The texture's tile as the design view paints it, decoded once per process; null for none.
Gdiplus::Bitmap* LoadPaperTexture(int texture);

}  // namespace tarnok
