#pragma once
// A collapsible tab strip with one page per tab: a header with the tab
// buttons and a collapse check box, and a content area that shows the page
// of the checked tab. Collapsed, the strip is only its header; inside a
// UISplitH an expanded strip shares the free height.

#include <string>

#include "ui/UIImage.h"

namespace tarnok {

class UITabItem : public UIRadioButton {
public:
    // Checkable, in no group yet; as wide as its title plus 16, 18 high.
    UITabItem(UIBaseManager* manager, const char16_t* title, UIControl* page);
    const std::u16string& GetTitle() const { return title_; }
    UIControl* GetPage() const { return page_; }
    // The state image, then the title centred.
    void PaintContent(CDC* dc, RECT* rect) override;

private:
    std::u16string title_;
    UIControl* page_;  // owned by the tab's content area
    LOGFONTW measureFont_;
    int textWidth_ = 0;
    int textHeight_ = 0;
};

class UITab : public UIControl, public OnCheckIndexChangedListener, public OnCheckChangedListener {
public:
    explicit UITab(UIBaseManager* manager);

    // Appends a tab right after the existing ones; the page (owned by the
    // content area from now on) is hidden until its tab is checked.
    void AddTab(const char16_t* title, UIControl* page);
    void SelectFirstTab();
    int GetCurrentIndex() const { return currentIndex_; }
    UICheckBox* GetCollapseBox() const { return checkBox_; }
    UIRadioGroup* GetGroup() const { return group_; }
    UIControl* GetContent() const { return content_; }

    void OnCheckIndexChanged(UIControl* sender, int index) override;
    void OnCheckChanged(UIControl* sender, bool checked) override;

private:
    int currentIndex_ = -1;
    UICheckBox* checkBox_ = nullptr;
    UIRadioGroup* group_ = nullptr;
    UIControl* content_ = nullptr;
};

}  // namespace tarnok
