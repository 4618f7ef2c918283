#pragma once
// A container that stacks its visible children from top to bottom: children
// docked kDockShare divide the free height equally, every other child takes
// its preferred height.

#include "ui/UIControl.h"

namespace tarnok {

// The dock style of a child that shares the free height of a UISplitH.
constexpr int kDockShare = 7;

class UISplitH : public UIControl {
public:
    explicit UISplitH(UIBaseManager* manager) : UIControl(manager) {}
    void Layout() override;
};

}  // namespace tarnok
