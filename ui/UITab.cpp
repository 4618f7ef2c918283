/*
 * Builds a collapsible tab strip that listens to its own controls. The constructor creates a
 * header, holding a collapse check box docked right and a radio group filling the rest, above a
 * content area. AddTab appends a UITabItem to the group and its page to the content area. Tab
 * index and page index therefore match only if every tab was added with a page. When the checked
 * tab changes, only the page at that index is shown. When the check box changes, the content is
 * shown or hidden and the strip's dock changes, followed by a relayout.
 */
#include "ui/UITab.h"

#include "ui/UIBaseManager.h"
#include "ui/UILabel.h"
#include "ui/UISplitH.h"

namespace tarnok {

// ---------------------------------------------------------------- UITabItem

UITabItem::UITabItem(UIBaseManager* manager, const char16_t* title, UIControl* page)
    : UIRadioButton(manager),
      title_(title ? title : u""),
      page_(page),
      measureFont_(MakeUIFont(14, u"Arial")) {
    SetCheckable(true);
    // The title is measured once, in a 1 x 1 DC with the measuring font, and the result is stored
    // for centring in PaintContent.
    CDC measure(1, 1);
    measure.SelectFont(measureFont_);
    SIZE size = measure.GetTextExtent(title_.c_str(), static_cast<int>(title_.size()));
    textWidth_ = size.cx;
    textHeight_ = size.cy;
    // The extra 16 leaves 8 pixels on each side once PaintContent centres the title.
    SetSize(textWidth_ + 16, 18);
}

void UITabItem::PaintContent(CDC* dc, RECT* rect) {
    UIImage::PaintContent(dc, rect);
    if (!dc || !rect || title_.empty()) return;
    LOGFONTW oldFont = dc->SelectFont(font_);
    int oldMode = dc->SetBkMode(gdi::TRANSPARENT);
    // Centring example: a text 40 wide in an item 56 wide starts at rect->left + 8.
    const int left = rect->left + (width_ - textWidth_) / 2;
    const int top = rect->top + (height_ - textHeight_) / 2;
    RECT r{left, top, left + textWidth_, top + textHeight_};
    dc->DrawText(title_.c_str(), static_cast<int>(title_.size()), &r, 0);
    dc->SetBkMode(oldMode);
    dc->SelectFont(oldFont);
}

// ---------------------------------------------------------------- UITab

UITab::UITab(UIBaseManager* manager) : UIControl(manager) {
    // The header is 26 high and docked to the top, so it stays when the content is hidden.
    auto* header = new UIControl(manager);
    header->SetSize(100, 26);
    header->SetDock(DockTop);
    header->SetMargin(0, 1, 0, 0);
    AddChild(header);

    checkBox_ = new UICheckBox(manager);
    checkBox_->SetSize(15, 14);
    checkBox_->SetDock(DockRight);
    checkBox_->SetMargin(0, 0, 3, 12);
    // The box starts checked, with the strip expanded. Its listener is attached only afterwards,
    // so this initial check does not call OnCheckChanged.
    checkBox_->SetChecked(true);
    // Assigns a bitmap resource to each of six check box states.
    for (auto [state, id] :
         {std::pair{0, 13444}, {2, 13443}, {4, 13445}, {8, 13447}, {10, 13446}, {12, 13448}})
        checkBox_->SetStateBitmap(state, id);
    checkBox_->SetOnCheckChangedListener(this);
    header->AddChild(checkBox_);

    group_ = new UIRadioGroup(manager);
    group_->SetSize(100, 18);
    group_->SetDock(DockFill);
    group_->SetMargin(5, 8, 5, 0);
    group_->SetOnCheckIndexChangedListener(this);
    header->AddChild(group_);

    content_ = new UIControl(manager);
    content_->SetDock(DockFill);
    AddChild(content_);
}

void UITab::AddTab(const char16_t* title, UIControl* page) {
    // The width of every existing tab item is summed, so the new item is placed flush against the
    // right end of the last one.
    int x = 0;
    for (UIControl* child : group_->GetChildren())
        if (dynamic_cast<UITabItem*>(child)) x += child->GetWidth();
    auto* item = new UITabItem(manager_, title, page);
    item->SetPosition(x, 0);
    item->SetStateBitmap(0, 13311);
    item->SetStateBitmap(kStateChecked, 13309);
    item->SetStateBitmap(kStateHover, 13310);
    item->SetNineGrid(RECT{5, 0, 15, 18});
    group_->AddChild(item);
    // A tab without a page gets only its button. Any page added after it then sits one index below
    // its tab.
    if (!page) return;
    page->SetDock(DockFill);
    // The page stays hidden until OnCheckIndexChanged picks its index.
    page->SetVisible(false);
    page->SetBackgroundColour(0xEDEDED);
    page->SetMargin(2, 2, 2, 2);
    content_->AddChild(page);
}

void UITab::SelectFirstTab() {
    // currentIndex_ starts at -1, so the first call always selects tab 0. If tab 0 is already
    // current, the call does nothing.
    if (currentIndex_ == 0) return;
    group_->SetCheckedIndex(0);
    OnCheckIndexChanged(group_, 0);
}

void UITab::OnCheckIndexChanged(UIControl*, int index) {
    currentIndex_ = index;
    const auto& pages = content_->GetChildren();
    // Only the page at index is made visible. An index past the last page hides every page.
    for (size_t i = 0; i < pages.size(); ++i) pages[i]->SetVisible(static_cast<int>(i) == index);
    // The content area is re-laid out through the manager when there is one, and directly
    // otherwise.
    if (manager_)
        manager_->RelayoutControl(content_);
    else
        content_->Layout();
}

void UITab::OnCheckChanged(UIControl*, bool checked) {
    // Checked, the strip shares the free height of a UISplitH. Unchecked, it is laid out at its
    // preferred height. The parent is re-laid out because the strip's new height moves its
    // siblings; without a parent, the strip lays out itself.
    dock_ = checked ? kDockShare : DockNone;
    content_->SetVisible(checked);
    UIControl* parent = parent_ ? parent_ : this;
    if (manager_)
        manager_->RelayoutControl(parent);
    else
        parent->Layout();
}

}  // namespace tarnok
