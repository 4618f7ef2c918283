#include "addin/kernel/DesignerLibrary.h"

namespace tarnok {

struct DesignerLibrary::Controls {};

DesignerLibrary::DesignerLibrary(DesignerLibraryHost& host, const AddinFolders& folders)
    : host_(host), folders_(folders), controls_(std::make_unique<Controls>()) {}
DesignerLibrary::~DesignerLibrary() = default;

bool DesignerLibrary::Build(UISplitH*, OnClickListener*, OnDbClickListener*, OnMouseDownListener*,
                            OnItemClickListener*, OnItemDbClickListener*, OnItemDragListener*) {
    return true;
}
void DesignerLibrary::LoadAll() {}
void DesignerLibrary::ReloadMyLabels() {}
void DesignerLibrary::ReloadPresetLabels() {}
void DesignerLibrary::LoadMyImages() {}
void DesignerLibrary::LoadIconFonts() {}
void DesignerLibrary::LoadIconGlyphs(int) {}
bool DesignerLibrary::OpenLabelFile(const std::u16string&, const std::u16string&, const std::u16string&) {
    return false;
}
bool DesignerLibrary::OnClick(UIControl*) { return false; }
bool DesignerLibrary::OnDbClick(UIControl*) { return false; }
bool DesignerLibrary::OnMouseDown(UIControl*, POINT*) { return false; }
bool DesignerLibrary::OnItemClick(UIControl*, UIBaseAdapter*, int) { return false; }
bool DesignerLibrary::OnItemDbClick(UIControl*, UIBaseAdapter*, int) { return false; }
bool DesignerLibrary::OnItemDrag(UIControl*, UIBaseAdapter*, POINT*, RECT*, int) { return false; }
bool DesignerLibrary::ShowTreeMenu(POINT*) { return false; }
bool DesignerLibrary::OnCommand(int) { return false; }

}  // namespace tarnok
