/*
 * Lays out a UISplitH's visible children top to bottom in two passes. The first pass adds up every
 * visible child's vertical margins and each non-sharing child's preferred height, and it counts
 * the sharing children. Whatever inner height is left is divided equally among the sharing
 * children; the integer division drops any remainder. The second pass places each child inside the
 * padding and its margins, caps its height at what remains, and then lays out the child itself.
 */
#include "ui/UISplitH.h"

#include <algorithm>

namespace tarnok {

void UISplitH::Layout() {
    const int innerTop = padding_.top;
    const int innerBottom = height_ - padding_.bottom;
    int fixed = 0, sharing = 0;
    for (UIControl* child : children_) {
        if (!child->IsVisible()) continue;
        const UIEdges& m = child->GetMargin();
        fixed += m.top + m.bottom;
        if (child->GetDock() == kDockShare)
            ++sharing;
        else
            fixed += child->GetPreferredHeight();
    }
    // For example, an inner height of 200 with 60 fixed and two sharing children gives each of
    // them 70.
    const int share = sharing > 0 ? (innerBottom - innerTop - fixed) / sharing : 0;
    int y = innerTop;
    for (UIControl* child : children_) {
        if (!child->IsVisible()) continue;
        const UIEdges& m = child->GetMargin();
        // A child uses step pixels, margins included. If y is 150, innerBottom is 200, step is 70
        // and the margins are 2 and 2, the child gets a height of 46.
        const int step = child->GetDock() == kDockShare ? share : child->GetPreferredHeight();
        child->SetPosition(padding_.left + m.left, y + m.top);
        child->SetSize(width_ - padding_.left - padding_.right - m.left - m.right,
                       std::min(innerBottom - y, step) - m.top - m.bottom);
        y += step;
        // The child's own Layout runs after its size is set, so a nested container arranges its
        // children in the new size.
        child->Layout();
    }
}

}  // namespace tarnok
