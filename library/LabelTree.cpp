/*
 * Fills a tree, given through the LabelTreeSink interface, from the library folders and records
 * the path of each inserted item. LabelTreeModel keeps the items in a map keyed by ids that only
 * ever grow, with a single root, and links parents and children through ids rather than pointers.
 */
#include "library/LabelTree.h"

#include "core/TextHelpers.h"
#include "library/LabelLibrary.h"

namespace tarnok::library {

namespace {

void AddLabels(ItemPaths& itemPaths, LabelTreeSink& tree, TreeItem parent, const NameMap& labels) {
    for (const auto& [name, path] : labels)
        itemPaths[tree.InsertItem(parent, name, kImageLabel, kDataLabel)] = path;
}

}  // namespace

void FillLabelTree(ItemPaths& itemPaths, LabelTreeSink& tree, TreeItem parent, const std::u16string& folder,
                   bool hideEmpty, const std::u16string& search) {
    NameMap folders;
    // With no sub-folders the function returns at once, so labels lying directly in folder are
    // never listed.
    if (!ListSubFolders(folder, folders)) return;
    NameMap labels;
    for (const auto& [name, path] : folders) {
        // One labels map is reused for every category, because ListLabelFiles clears it first.
        const bool any = ListLabelFiles(path, labels, search);
        if (!search.empty()) {
            // A search looks one level deep and shows only the categories it found labels in.
            if (!any) continue;
            const TreeItem item = tree.InsertItem(parent, name, kImageCategory, kDataCategory);
            itemPaths[item] = path;
            AddLabels(itemPaths, tree, item, labels);
            tree.Expand(item);
            continue;
        }
        // hideEmpty looks only at a category's own labels, so a category whose labels all lie in
        // its sub-categories is left out together with them.
        if (!any && hideEmpty) continue;
        const TreeItem item = tree.InsertItem(parent, name, kImageCategory, kDataCategory);
        itemPaths[item] = path;
        // Sub-categories are filled before this category's labels are added, so they appear above
        // the labels.
        FillLabelTree(itemPaths, tree, item, path, hideEmpty, search);
        AddLabels(itemPaths, tree, item, labels);
    }
}

// ---- LabelTreeModel

TreeItem LabelTreeModel::InsertItem(TreeItem parent, const std::u16string& text, int image, int data) {
    // An unknown parent gets no item, and the call returns 0.
    if (parent != 0 && !items_.count(parent)) return 0;
    if (parent == 0 && root_ != 0) return 0;  // one root, as the control has
    // Ids are never reused: next_ is not reset even by DeleteAllItems, so a stale id can never
    // match a new item.
    const TreeItem id = next_++;
    items_[id] = Item{parent, text, image, data, false, {}};
    if (parent == 0)
        root_ = id;
    else
        items_[parent].children.push_back(id);
    return id;
}

void LabelTreeModel::Expand(TreeItem item) {
    if (auto it = items_.find(item); it != items_.end()) it->second.expanded = true;
}

void LabelTreeModel::DeleteAllItems() {
    items_.clear();
    root_ = selection_ = 0;
}

void LabelTreeModel::DeleteItem(TreeItem item) {
    auto it = items_.find(item);
    if (it == items_.end()) return;
    // The child list is copied because each recursive call removes its child from this same
    // vector; iterators to other map elements stay valid after those erases.
    for (TreeItem child : std::vector<TreeItem>(it->second.children)) DeleteItem(child);
    const TreeItem parent = it->second.parent;
    items_.erase(item);
    // The item is removed from its parent's child list so that Children no longer returns it.
    if (parent != 0) std::erase(items_[parent].children, item);
    if (root_ == item) root_ = 0;
    if (selection_ == item) selection_ = 0;
}

const LabelTreeModel::Item* LabelTreeModel::Find(TreeItem item) const {
    auto it = items_.find(item);
    return it == items_.end() ? nullptr : &it->second;
}

TreeItem LabelTreeModel::Parent(TreeItem item) const {
    const Item* i = Find(item);
    return i ? i->parent : 0;
}

std::vector<TreeItem> LabelTreeModel::Children(TreeItem item) const {
    const Item* i = Find(item);
    return i ? i->children : std::vector<TreeItem>{};
}

std::u16string LabelTreeModel::Text(TreeItem item) const {
    const Item* i = Find(item);
    return i ? i->text : std::u16string();
}

void LabelTreeModel::SetText(TreeItem item, const std::u16string& text) {
    if (auto it = items_.find(item); it != items_.end()) it->second.text = text;
}

int LabelTreeModel::Data(TreeItem item) const {
    const Item* i = Find(item);
    // An unknown item reads as a category.
    return i ? i->data : kDataCategory;
}

TreeItem LabelTreeModel::ItemAt(const std::vector<std::u16string>& texts) const {
    // texts[0] must match the root; an empty list finds nothing.
    if (texts.empty() || Text(root_) != texts[0]) return 0;
    TreeItem at = root_;
    for (size_t k = 1; k < texts.size(); ++k) {
        TreeItem next = 0;
        for (TreeItem c : Children(at))
            if (Text(c) == texts[k]) {
                next = c;
                break;
            }
        if (!next) return 0;
        at = next;
    }
    return at;
}

std::string LabelTreeModel::Dump() const {
    std::string out;
    if (root_) DumpItem(root_, 0, out);
    return out;
}

void LabelTreeModel::DumpItem(TreeItem item, int depth, std::string& out) const {
    // at() throws for an unknown id; this function is only reached through ids taken from the root
    // and its children lists.
    const Item& i = items_.at(item);
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + WideStringToUtf8(i.text);
    // Anything that is not a label gets "/", and that includes the root, whatever data it was
    // inserted with.
    if (i.data != kDataLabel) out += "/";
    if (i.expanded) out += "+";
    out += "\n";
    for (TreeItem c : i.children) DumpItem(c, depth + 1, out);
}

}  // namespace tarnok::library
