/*
 * Keeps tree items in insertion order, with one map from id to item and one from parent id to
 * child count. ComputeContentSize rebuilds rows_, the list of visible items, from the expanded
 * flags. PaintContent and OnMouseDown both read rows_, so after AddItem or a toggle the rows stay
 * stale until layout runs again. OnMouseDown asks for that layout itself after toggling an item.
 * Clear empties the rows, the maps and the items together, so no row pointer is left to an item
 * that is gone. Text is measured in a private 1 x 1 DC.
 */
#include "ui/UITree.h"

#include <algorithm>
#include <cwctype>

#include "ui/UIBaseManager.h"
#include "ui/UIBitmap.h"
#include "ui/UILabel.h"
#include "ui/UISeparator.h"

namespace tarnok {

bool EqualsIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // Unequal lengths differ at once. After that, each UTF-16 unit is folded with the C library's
    // towlower on its own, so the result follows the current locale.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

UITree::UITree(UIBaseManager* manager)
    : UIPanel(manager),
      measure_(std::make_unique<CDC>(1, 1)),
      images_(LoadBitmapResource(kBitmapTreeImages)),
      treeFont_(MakeUIFont(14, u"msyh")) {}

UITree::~UITree() = default;

int UITree::AddItem(int parentId, int image, int level, const char16_t* text, const char16_t* key,
                    bool expanded) {
    auto item = std::make_unique<UITreeItem>();
    // Ids count up from nextId_. parentId is stored without checking that it names an item.
    item->id = nextId_++;
    item->parentId = parentId;
    item->image = image;
    item->level = level;
    item->expanded = expanded;
    item->text = text ? text : u"";
    item->key = key ? key : u"";
    // The font is selected before every measurement. The stored width and height feed
    // ComputeContentSize and the centring in PaintContent.
    measure_->SelectFont(treeFont_);
    SIZE size = measure_->GetTextExtent(item->text.c_str(), static_cast<int>(item->text.size()));
    item->textWidth = size.cx;
    item->textHeight = size.cy;
    byId_[item->id] = item.get();
    // Children of 0 or of an unknown parent are counted too. Because ids start at 1, HasChildren
    // is never asked about 0 for a real item.
    ++childCount_[parentId];
    items_.push_back(std::move(item));
    return items_.back()->id;
}

void UITree::Clear() {
    // Ids restart at 1 and the selection is dropped. rows_ and byId_ are cleared before items_
    // releases the items they point into.
    nextId_ = 1;
    selectedId_ = -1;
    rows_.clear();
    byId_.clear();
    childCount_.clear();
    items_.clear();
}

UITreeItem* UITree::GetSelectedItem() {
    // An id of zero or below means nothing is selected. The map lookup also returns null for an id
    // that no longer exists.
    if (selectedId_ <= 0) return nullptr;
    auto it = byId_.find(selectedId_);
    return it == byId_.end() ? nullptr : it->second;
}

void UITree::SelectItemByKey(const char16_t* key) {
    // A null key is compared as an empty one. The first match in insertion order wins. Selecting
    // the item already selected does not repaint, and no listener is called. If nothing matches,
    // the selection is left as it is.
    const std::u16string wanted = key ? key : u"";
    for (const auto& item : items_) {
        if (!EqualsIgnoringCase(item->key, wanted)) continue;
        if (item->id != selectedId_) {
            selectedId_ = item->id;
            Invalidate();
        }
        return;
    }
}

bool UITree::HasChildren(int id) const {
    auto it = childCount_.find(id);
    return it != childCount_.end() && it->second > 0;
}

void UITree::ComputeContentSize() {
    rows_.clear();
    // Insertion order puts parents first, so one pass decides every item.
    std::unordered_map<int, bool> shown;
    int width = 0;
    for (const auto& item : items_) {
        auto parent = byId_.find(item->parentId);
        // An item is visible when its parent is not an item, or when its parent is both visible
        // and expanded. If root A is collapsed, its child B is hidden, and so is B's child C even
        // though B is expanded, because shown[B] is false.
        bool visible = parent == byId_.end() || (shown[item->parentId] && parent->second->expanded);
        shown[item->id] = visible;
        if (!visible) continue;
        rows_.push_back(item.get());
        // Width example: level 2 with indent 20, text 50, expander 20 and gap 20 gives 130.
        width = std::max(width, item->level * indent_ + item->textWidth + expanderWidth_ + textGap_);
    }
    content_.right = content_.left + width;
    // With 5 rows 20 high, the content is 100 plus top and both paddings.
    content_.bottom =
        static_cast<int>(rows_.size()) * rowHeight_ + content_.top + padding_.top + padding_.bottom;
}

void UITree::PaintContent(CDC* dc, RECT* rect) {
    if (!dc || !rect || rows_.empty()) return;
    POINT origin;
    MapToWindow(&origin, 0, 0);
    // content_.top is negative when scrolled. At -45, first is 2; a viewport 100 high then gives
    // last = min(rows, 2 + 5 + 1). A positive top makes first negative, which the loop start
    // clamps to 0.
    const int first = -(content_.top / rowHeight_);
    const int last = std::min(static_cast<int>(rows_.size()), first + viewport_.Height() / rowHeight_ + 1);
    LOGFONTW oldFont = dc->SelectFont(treeFont_);
    COLORREF oldPen = dc->SelectPen(0, 1);
    for (int i = std::max(first, 0); i < last; ++i) {
        const UITreeItem* it = rows_[static_cast<size_t>(i)];
        const int x0 = it->level * indent_ + content_.left + origin.x;
        const int y = content_.top + i * rowHeight_ + origin.y;
        // An expanded item gets a filled triangle. A collapsed one gets an outlined triangle
        // pointing right, drawn with the black pen selected above.
        if (HasChildren(it->id)) {
            if (it->expanded) {
                POINT corners[3] = {{x0 + 12, y + 12}, {x0 + 4, y + 12}, {x0 + 12, y + 4}};
                FillPolygonSolid(dc, corners, 3, 0);
            } else {
                dc->MoveTo(x0 + 5, y + 5);
                dc->LineTo(x0 + 5, y + 15);
                dc->LineTo(x0 + 10, y + 10);
                dc->LineTo(x0 + 5, y + 5);
            }
        }
        // Images 0 to 2 are slices of the strip placed side by side. Image 1 takes source x 16 to
        // 32. Magenta pixels are left undrawn.
        if (it->image >= 0 && it->image <= 2 && images_) {
            RECT src{it->image * imageWidth_, 0, (it->image + 1) * imageWidth_, imageHeight_};
            DrawBitmapTransparent(dc, x0 + expanderWidth_ + 2, y + 2, images_, src, 0xFF00FF);
        }
        const bool selected = it->id == selectedId_;
        // Only the selected row is drawn opaque, so the blue background colour shows only behind
        // its white text. Other rows get black text on whatever lies below.
        int oldMode = dc->SetBkMode(selected ? gdi::OPAQUE : gdi::TRANSPARENT);
        COLORREF oldBk = dc->SetBkColor(kUISelectionBlue);
        COLORREF oldText = dc->SetTextColor(selected ? kUIWhite : 0);
        dc->TextOut(x0 + expanderWidth_ + textGap_, y + (rowHeight_ - it->textHeight) / 2, it->text.c_str(),
                    static_cast<int>(it->text.size()));
        dc->SetTextColor(oldText);
        dc->SetBkColor(oldBk);
        dc->SetBkMode(oldMode);
    }
    dc->SelectPen(oldPen, 1);
    dc->SelectFont(oldFont);
}

void UITree::OnMouseDown(POINT* point) {
    if (!point || rows_.empty()) return;
    POINT origin;
    MapToWindow(&origin, 0, 0);
    // The offset is measured from the scrolled content top. A press 65 pixels below it falls in
    // row 3.
    const int offset = point->y - origin.y - content_.top;
    if (offset < 0) return;
    const int row = offset / rowHeight_;
    if (row >= static_cast<int>(rows_.size())) return;
    UITreeItem* item = rows_[static_cast<size_t>(row)];
    // The token is taken before the listener runs. If the listener destroys the tree, the token
    // expires and the method returns without touching members.
    std::weak_ptr<int> alive = AliveToken();
    if (item->id != selectedId_) {
        selectedId_ = item->id;
        Invalidate();
        if (selectListener_) selectListener_->OnTreeSelect(this, item->id);
        if (alive.expired()) return;
    }
    // The listener may have cleared or refilled the tree.
    if (byId_.find(item->id) == byId_.end() || byId_[item->id] != item) return;
    const int x = point->x - origin.x - content_.left;
    const int expander = item->level * indent_;
    // The expander zone is strictly inside one indent step. At level 1, only x from 21 to 39
    // toggles. The selection above has already changed by then.
    if (HasChildren(item->id) && x > expander && x < expander + expanderWidth_) {
        item->expanded = !item->expanded;
        // A relayout through the manager, or Layout without one, follows the toggle.
        if (manager_)
            manager_->RelayoutControl(this);
        else
            Layout();
    }
}

}  // namespace tarnok
