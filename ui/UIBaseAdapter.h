#pragma once
// The contract between a grid or list (UIGrid.h) and its data: how many items
// there are, how an item control is made, and how one item is shown in it.
// The owner fills an adapter through its own operations and then announces
// the change to the adapter's listener; an adapter never notifies by itself.

#include "ui/UIControl.h"

namespace tarnok {

class UIBaseAdapter {
public:
    explicit UIBaseAdapter(UIBaseManager* manager) : manager_(manager) {}
    UIBaseAdapter(const UIBaseAdapter&) = delete;
    UIBaseAdapter& operator=(const UIBaseAdapter&) = delete;

    virtual ~UIBaseAdapter() = default;
    virtual int GetCount() { return 0; }
    // A new, unbound item control made with the adapter's manager; the grid
    // takes ownership.
    virtual UIControl* CreateItem() { return nullptr; }
    // Shows the item at index in item. A control of another class, or an
    // index out of range, is left unchanged.
    virtual void BindItem(UIControl* item, int index) {}
    virtual void OnItemHook(int, int, int, int) {}

    OnDataChangedListener* GetOnDataChangedListener() const { return listener_; }
    void SetOnDataChangedListener(OnDataChangedListener* l) { listener_ = l; }
    UIBaseManager* GetManager() const { return manager_; }
    // Tells the listener (the grid) that the items changed.
    void NotifyDataChanged() {
        if (listener_) listener_->OnDataChanged(this);
    }

protected:
    OnDataChangedListener* listener_ = nullptr;
    UIBaseManager* manager_;
};

}  // namespace tarnok
