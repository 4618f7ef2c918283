// The thin wx views of the label library's dialogs: each feeds its controller
// (library/) the box texts and tree selection and closes when the
// controller's OK rule lets it. Control ids are the dialogs' own.
#include "library/wx/LibraryDialogsWx.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <functional>
#include <optional>
#include <vector>

#include "library/ClassDialogs.h"
#include "library/NameDialogs.h"
#include "platform/dialogs/WxDialogService.h"

namespace tarnok::library {

namespace {

// Decodes the UTF-8 bytes of the literal captions, which include Chinese text, into a wxString.
wxString U(const char* utf8) { return wxString::FromUTF8(utf8); }

// CFileNameEdit: a name box that drops the characters a file name cannot hold
// as they are typed, with the balloon that lists them.
class FileNameEdit : public wxTextCtrl {
public:
    FileNameEdit(wxWindow* parent, int id, DialogService& messages, const std::u16string& text)
        : wxTextCtrl(parent, id, ToWx(text), wxDefaultPosition, wxSize(240, -1)), messages_(messages) {
        Bind(wxEVT_CHAR, &FileNameEdit::OnChar, this);
    }

private:
    void OnChar(wxKeyEvent& e) {
        const wxChar c = e.GetUnicodeKey();
        // Characters outside the basic plane and keys with no character (WXK_NONE) are let through
        // unchecked. A refused character is swallowed by returning without Skip, so it never
        // reaches the box, and a balloon naming the refused characters is shown on this control's
        // id.
        if (c != WXK_NONE && c < 0x10000 && IsRefusedNameChar(static_cast<char16_t>(c))) {
            messages_.BalloonTip(GetId(), kMsgRefusedChar);
            return;
        }
        // Skip passes the key on to the default handling, which inserts the character.
        e.Skip();
    }
    DialogService& messages_;
};

// The white band the category editor and the save-label dialog draw at their top.
class HeaderBandPanel : public wxPanel {
public:
    // The height is set both as the initial size and as the minimum, so the sizer cannot shrink
    // the band below HeaderBand::kHeight.
    HeaderBandPanel(wxWindow* parent, const HeaderBand& band)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, HeaderBand::kHeight)), band_(band) {
        SetMinSize(wxSize(-1, HeaderBand::kHeight));
        SetBackgroundColour(*wxWHITE);
        // Each paint fills the band white across the full client width, then draws the title in
        // bold and the subtitle in regular Arial at the band's fixed positions.
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            const wxSize size = GetClientSize();
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.SetPen(*wxWHITE_PEN);
            dc.DrawRectangle(0, 0, size.x, HeaderBand::kHeight);
            dc.SetTextForeground(*wxBLACK);
            // A wxSize with width 0 asks wxFontInfo for a font by pixel height rather than by
            // point size.
            const wxSize height(0, HeaderBand::kFontHeight);
            dc.SetFont(wxFont(wxFontInfo(height).FaceName("Arial").Bold()));
            dc.DrawText(ToWx(band_.title), HeaderBand::kTitleX, HeaderBand::kTitleY);
            dc.SetFont(wxFont(wxFontInfo(height).FaceName("Arial")));
            dc.DrawText(ToWx(band_.subtitle), HeaderBand::kSubtitleX, HeaderBand::kSubtitleY);
        });
    }

private:
    // The band is held by value, so the panel does not depend on the caller's copy staying alive.
    HeaderBand band_;
};

// The tree images, ours: 0 a category folder, 1 the root ("我的标签").
wxImageList* MakeTreeImages() {
    // The list holds 16x16 images with masks, sized for the two kinds drawn below.
    auto* images = new wxImageList(16, 16, true, 2);
    for (int kind = 0; kind < 2; ++kind) {
        wxBitmap bmp(16, 16);
        {
            wxMemoryDC dc(bmp);
            // The magenta background is passed again as the mask colour in Add, so it becomes
            // transparent and only the folder shape shows.
            dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
            dc.Clear();
            // Kind 0 is drawn yellow and kind 1 blue, each outlined in a darker shade of its own
            // colour.
            const wxColour body = kind == 0 ? wxColour(240, 200, 80) : wxColour(70, 130, 210);
            dc.SetPen(wxPen(body.ChangeLightness(70)));
            dc.SetBrush(wxBrush(body));
            dc.DrawRectangle(1, 3, 6, 3);   // tab
            dc.DrawRectangle(1, 5, 14, 9);  // body
        }
        images->Add(bmp, wxColour(255, 0, 255));
    }
    return images;
}

// A tree control that shows a CategoryTree and tells which item is selected.
class CategoryTreeCtrl : public wxTreeCtrl {
public:
    CategoryTreeCtrl(wxWindow* parent, int id)
        : wxTreeCtrl(parent, id, wxDefaultPosition, wxSize(260, 280),
                     wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN) {
        AssignImageList(MakeTreeImages());
    }
    // Rebuilds the whole tree from the model, between Freeze and Thaw. ids_ runs parallel to
    // model.items, so a parent's index must come before its children for ids_[item.parent] to
    // exist. The first item with no parent becomes the root, and any later parentless item is
    // appended under that root.
    void ShowModel(const CategoryTree& model) {
        Freeze();
        DeleteAllItems();
        ids_.clear();
        wxTreeItemId top;
        for (const CategoryTree::Item& item : model.items) {
            wxTreeItemId id;
            if (item.parent < 0 && !top.IsOk())
                id = top = AddRoot(ToWx(item.text), item.image, item.image);
            else
                id = AppendItem(item.parent < 0 ? top : ids_[item.parent], ToWx(item.text), item.image,
                                item.image);
            ids_.push_back(id);
        }
        // Expansion is applied only after every item exists, so each expanded node already has its
        // children.
        for (size_t i = 0; i < model.items.size(); ++i)
            if (model.items[i].expanded) Expand(ids_[i]);
        // An index out of range, including -1, clears the selection.
        if (model.selected >= 0 && model.selected < static_cast<int>(ids_.size()))
            SelectItem(ids_[model.selected]);
        else
            UnselectAll();  // the tree would select its root on its own
        Thaw();
    }
    // The model's index of the selected item; -1 when none.
    int Selected() const {
        const wxTreeItemId sel = GetSelection();
        // An item that is current but not highlighted, as after UnselectAll, counts as no
        // selection.
        if (!sel.IsOk() || !IsSelected(sel)) return -1;
        // A linear search maps the wx item back to its model index through ids_.
        for (size_t i = 0; i < ids_.size(); ++i)
            if (sel.IsOk() && ids_[i] == sel) return static_cast<int>(i);
        return -1;
    }

private:
    // Indexed like the model's items: ids_[i] is the tree item for model.items[i].
    std::vector<wxTreeItemId> ids_;
};

// OK and Cancel at the right; OK asks `accept` first.
void AddOkCancel(wxDialog* dlg, wxSizer* top, std::function<bool()> accept) {
    // OK is made the default button, so Enter presses it.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    auto* ok = new wxButton(dlg, wxID_OK, U("确定"));
    row->Add(ok, 0, wxRIGHT, 6);
    row->Add(new wxButton(dlg, wxID_CANCEL, U("取消")));
    top->Add(row, 0, wxALL | wxEXPAND, 8);
    ok->SetDefault();
    // This handler replaces the default closing of OK. The dialog ends with wxID_OK only when
    // accept returns true, and otherwise stays open. Cancel keeps wx's own handling.
    dlg->Bind(
        wxEVT_BUTTON,
        [dlg, accept](wxCommandEvent&) {
            if (accept()) dlg->EndModal(wxID_OK);
        },
        wxID_OK);
}

class LibraryDialog : public wxDialog {
public:
    LibraryDialog(wxWindow* parent, int id, const std::u16string& title)
        : wxDialog(parent, id, ToWx(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {}
    // Sizes the dialog to its content and then centres it, so call it only after every control has
    // been added.
    void Finish(wxSizer* top) {
        SetSizerAndFit(top);
        CentreOnParent();
    }
};

// A caption and a box in one row of a form.
wxSizer* FormRow(wxWindow* parent, const char* caption, wxWindow* box, wxWindow* button = nullptr) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The caption has a fixed width of 80, so the boxes line up across rows; the box itself takes
    // the remaining width.
    auto* label = new wxStaticText(parent, wxID_ANY, U(caption), wxDefaultPosition, wxSize(80, -1));
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    row->Add(box, 1, wxALIGN_CENTER_VERTICAL);
    if (button) row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    return row;
}

// Opens the nested dialogs over the dialog that asks for them.
class WxRunner : public ClassDialogRunner {
public:
    explicit WxRunner(DialogService& messages) : messages_(messages) {}
    // The window nested dialogs open over; ParentScope switches it while a dialog is up.
    wxWindow* parent = nullptr;
    bool RunTreeLocal(CClassTreeLocalDlg& dlg) override;
    bool RunEditor(CClassEditorLocalDlg& dlg) override;

private:
    DialogService& messages_;
};

// While a dialog is up, the dialogs it opens in turn are its children.
class ParentScope {
public:
    // Saves the current parent and restores it on destruction, so nested scopes unwind like a
    // stack.
    ParentScope(WxRunner& runner, wxWindow* dialog) : runner_(runner), saved_(runner.parent) {
        runner.parent = dialog;
    }
    ~ParentScope() { runner_.parent = saved_; }

private:
    WxRunner& runner_;
    wxWindow* saved_;
};

// The name dialog and the copy-name dialog: an optional line of text over one name box.
template <typename Dlg>
bool RunNameDialog(wxWindow* parent, DialogService& messages, Dlg& c, const std::u16string& title,
                   const char* prompt, const char* caption) {
    // Dlg must provide IDD, IDC_NAME, a name field and OnOK.
    LibraryDialog d(parent, Dlg::IDD, title);
    auto* top = new wxBoxSizer(wxVERTICAL);
    if (prompt) top->Add(new wxStaticText(&d, wxID_ANY, U(prompt)), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* name = new FileNameEdit(&d, Dlg::IDC_NAME, messages, c.name);
    top->Add(FormRow(&d, caption, name), 0, wxALL | wxEXPAND, 10);
    // The box text is copied into c.name before OnOK judges it; if OnOK refuses, the dialog stays
    // open with the text kept. Capturing by reference is enough because ShowModal returns before
    // these locals go.
    AddOkCancel(&d, top, [&] {
        c.name = FromWx(name->GetValue());
        return c.OnOK();
    });
    d.Finish(top);
    name->SetFocus();
    // The initial name is selected, so typing replaces it.
    name->SelectAll();
    return d.ShowModal() == wxID_OK;
}

// The category pickers: one tree; OK (and, where asked, a double click) runs `accept`.
// With `newCategory`, a button "新建类别" runs it over the selection; the dialogs it
// opens are children of the picker.
bool RunTreeDialog(wxWindow* parent, int id, const std::u16string& title, int treeId, CategoryTree& model,
                   const std::function<bool()>& accept, bool doubleClickAccepts,
                   const std::function<void()>& newCategory = {}, WxRunner* runner = nullptr) {
    LibraryDialog d(parent, id, title);
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* tree = new CategoryTreeCtrl(&d, treeId);
    top->Add(tree, 1, wxALL | wxEXPAND, 10);
    tree->ShowModel(model);
    auto take = [&] {
        // The controller's model learns the tree's selection just before accept runs, with -1 when
        // nothing is selected.
        model.selected = tree->Selected();
        return accept();
    };
    if (newCategory) {
        auto* add = new wxButton(&d, CClassTreeLocalDlg::IDC_NEW_CATEGORY, U("新建类别"));
        top->Add(add, 0, wxLEFT | wxRIGHT, 10);
        add->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
            model.selected = tree->Selected();
            std::optional<ParentScope> over;
            // The scope exists only when a runner is given, and it ends with this handler,
            // restoring the earlier parent.
            if (runner) over.emplace(*runner, &d);
            newCategory();
            // The tree is redrawn from the model, which newCategory may have changed.
            tree->ShowModel(model);
            tree->SetFocus();
        });
    }
    AddOkCancel(&d, top, take);
    if (doubleClickAccepts)
        tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [&](wxTreeEvent&) {
            if (take()) d.EndModal(wxID_OK);
        });
    d.Finish(top);
    tree->SetFocus();
    return d.ShowModal() == wxID_OK;
}

bool RunClassTreePro(wxWindow* parent, CClassTreePro& c) {
    // OnInitDialog fills c.tree before RunTreeDialog draws it.
    c.OnInitDialog();
    return RunTreeDialog(
        parent, CClassTreePro::IDD, u"请选择所属类别", CClassTree::IDC_TREE, c.tree,
        [&c] { return c.AcceptSelection(); }, true);
}

bool RunTreeLocalDlg(WxRunner& runner, CClassTreeLocalDlg& c) {
    c.OnInitDialog();
    std::function<void()> newCategory;
    // The new-category button is added only when the controller has a runner for it; a double
    // click does not accept in this picker.
    if (c.newCategoryRunner) newCategory = [&c] { c.OnNewCategory(); };
    return RunTreeDialog(
        runner.parent, CClassTreeLocalDlg::IDD, u"请选中一个类别", CClassTreeLocalDlg::IDC_TREE, c.tree,
        [&c] { return c.OnOK(); }, false, newCategory, &runner);
}

// The category editor and the save-label dialog: one form over either controller;
// `text` is the controller's category box text.
template <typename Dlg>
bool RunCategoryForm(WxRunner& runner, DialogService& messages, Dlg& c, const std::u16string& title,
                     const HeaderBand& band, const char* categoryCaption, std::u16string Dlg::*text,
                     const char* nameCaption) {
    LibraryDialog d(runner.parent, Dlg::IDD, title);
    // The scope starts before OnInitDialog and before Choose can be clicked, so any dialog the
    // controller opens is a child of this form.
    ParentScope over(runner, &d);
    c.OnInitDialog();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new HeaderBandPanel(&d, band), 0, wxEXPAND);
    top->Add(new wxStaticLine(&d), 0, wxEXPAND);
    auto* form = new wxBoxSizer(wxVERTICAL);
    // text is a pointer to the controller's member holding the category text. The box is
    // read-only, so only the Choose button changes what it shows.
    auto* category = new wxTextCtrl(&d, Dlg::IDC_CATEGORY, ToWx(c.*text), wxDefaultPosition, wxSize(240, -1),
                                    wxTE_READONLY);
    auto* choose = new wxButton(&d, Dlg::IDC_CHOOSE, U("选择"));
    form->Add(FormRow(&d, categoryCaption, category, choose), 0, wxEXPAND | wxBOTTOM, 8);
    auto* name = new FileNameEdit(&d, Dlg::IDC_NAME, messages, c.name);
    form->Add(FormRow(&d, nameCaption, name), 0, wxEXPAND);
    top->Add(form, 0, wxALL | wxEXPAND, 14);
    top->Add(new wxStaticLine(&d), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    choose->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        c.OnChoose();
        // ChangeValue updates the box without sending a text-change event.
        category->ChangeValue(ToWx(c.*text));
    });
    AddOkCancel(&d, top, [&] {
        c.name = FromWx(name->GetValue());
        return c.OnOK();
    });
    d.Finish(top);
    // The first box to fill: the category while none is set, else the name.
    if ((c.*text).empty())
        choose->SetFocus();
    else
        name->SetFocus();
    // Returns true only when OK passed the controller's check.
    return d.ShowModal() == wxID_OK;
}

bool RunClassEditor(WxRunner& runner, DialogService& messages, CClassEditorLocalDlg& c) {
    // The title comes from the controller, and the box shows its parentText.
    return RunCategoryForm(runner, messages, c, c.title, kClassEditorBand, "上级类别：",
                           &CClassEditorLocalDlg::parentText, "类别名称：");
}

// Nested requests from the controllers come back through these two methods, so they open over
// whatever parent is current.
bool WxRunner::RunTreeLocal(CClassTreeLocalDlg& dlg) { return RunTreeLocalDlg(*this, dlg); }
bool WxRunner::RunEditor(CClassEditorLocalDlg& dlg) { return RunClassEditor(*this, messages_, dlg); }

int RunClassList(wxWindow* parent, DialogService& messages, const std::u16string& rootFolder,
                 const LibraryChangeSink& sink) {
    // The runner and the controller are locals. The scope makes this dialog the parent of the add
    // and edit dialogs opened from its buttons.
    LibraryDialog d(parent, CClassListLocalDlg::IDD, u"类别管理");
    WxRunner runner(messages);
    ParentScope over(runner, &d);
    CClassListLocalDlg c(messages, runner, rootFolder, sink);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* tree = new CategoryTreeCtrl(&d, CClassListLocalDlg::IDC_TREE);
    top->Add(tree, 1, wxALL | wxEXPAND, 10);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto show = [&] { tree->ShowModel(c.tree); };
    auto add = [&](int id, const char* caption, std::function<void()> action) {
        auto* b = new wxButton(&d, id, U(caption));
        buttons->Add(b, 0, wxBOTTOM | wxEXPAND, 6);
        // action is copied because the add lambda's parameter dies when add returns. The rest is
        // captured by reference and stays alive through ShowModal. Every button hands the tree's
        // selection to the model first, and the tree is redrawn from the model after the action.
        b->Bind(wxEVT_BUTTON, [&, action](wxCommandEvent&) {
            c.tree.selected = tree->Selected();
            action();
            show();
        });
    };
    add(CClassListLocalDlg::IDC_REFRESH, "刷新", [&] { c.Refresh(); });
    add(CClassListLocalDlg::IDC_ADD, "添加", [&] { c.OnAdd(); });
    add(CClassListLocalDlg::IDC_EDIT, "修改", [&] { c.OnEdit(); });
    add(CClassListLocalDlg::IDC_DELETE, "删除", [&] { c.OnDelete(); });
    buttons->AddStretchSpacer();
    // The close button uses wxID_CANCEL, so wx closes the dialog without any handler.
    buttons->Add(new wxButton(&d, wxID_CANCEL, U("关闭")), 0, wxEXPAND);
    top->Add(buttons, 0, wxALL | wxEXPAND, 10);
    // The controller is initialised after the buttons exist and before the first drawing of its
    // tree.
    c.OnInitDialog();
    show();
    d.Finish(top);
    d.ShowModal();
    // The count of changes is returned however the dialog was closed.
    return c.changeCount;
}

bool RunLabelEditor(WxRunner& runner, DialogService& messages, CLabelEditorDlg& c) {
    return RunCategoryForm(runner, messages, c, u"保存标签", kLabelEditorBand, "标签类别：",
                           &CLabelEditorDlg::categoryText, "标签名称：");
}

class WxLibraryDialogs : public LibraryDialogs {
public:
    // Each method builds its controller, runs the matching wx view and writes its output only when
    // the dialog is accepted; on cancel the outputs are left untouched.
    WxLibraryDialogs(wxWindow* parent, DialogService& messages) : parent_(parent), messages_(messages) {}

    bool AskName(const std::u16string& initialName, const std::set<std::u16string>& taken,
                 std::u16string& name) override {
        CFileNameDlg c(messages_, initialName);
        c.takenNames = taken;
        // The name dialog has no prompt line above its box.
        if (!RunNameDialog(parent_, messages_, c, u"请输入名称", nullptr, "名称：")) return false;
        name = c.name;
        return true;
    }
    bool PickCategory(const std::u16string& userLabelsFolder, const std::u16string& excludedFolder,
                      bool excludeFlag, std::u16string& selectedFolder) override {
        CClassTreePro c(messages_, userLabelsFolder, excludedFolder, excludeFlag);
        if (!RunClassTreePro(parent_, c)) return false;
        selectedFolder = c.selectedFolder;
        return true;
    }
    bool AskCopyName(const std::u16string& targetFolder, const std::u16string& sourceName,
                     std::u16string& resultPath) override {
        CCopyDlg c(messages_, targetFolder, sourceName);
        if (!RunNameDialog(parent_, messages_, c, u"复制标签", "目标类别下已有同名标签，请输入新的标签名称：",
                           "标签名称："))
            return false;
        resultPath = c.resultPath;
        return true;
    }
    bool NewCategory(const std::u16string& rootFolder, const std::u16string& parentFolder,
                     std::u16string& resultFolder) override {
        // A fresh runner opens the editor over the main window.
        WxRunner runner(messages_);
        runner.parent = parent_;
        CClassEditorLocalDlg c(messages_, runner, rootFolder);
        // An empty parent keeps the controller's own default parent folder.
        if (!parentFolder.empty()) c.parentFolder = parentFolder;
        if (!runner.RunEditor(c)) return false;
        resultFolder = c.resultFolder;
        return true;
    }
    int ManageCategories(const std::u16string& rootFolder, const LibraryChangeSink& sink) override {
        return RunClassList(parent_, messages_, rootFolder, sink);
    }

private:
    wxWindow* parent_;
    DialogService& messages_;
};

}  // namespace

// Only the interface is exposed; the wx type stays private to this file.
std::unique_ptr<LibraryDialogs> MakeWxLibraryDialogs(wxWindow* parent, DialogService& messages) {
    return std::make_unique<WxLibraryDialogs>(parent, messages);
}

bool RunSaveLabelDialog(wxWindow* parent, DialogService& messages, const std::u16string& rootFolder,
                        std::u16string& categoryFolder, std::u16string& labelName,
                        std::u16string& labelPath) {
    WxRunner runner(messages);
    runner.parent = parent;
    CLabelEditorDlg c(messages, runner, rootFolder);
    // All three outputs are written only when the dialog is accepted.
    if (!RunLabelEditor(runner, messages, c)) return false;
    categoryFolder = c.categoryFolder;
    labelName = c.labelName;
    labelPath = c.labelPath;
    return true;
}

bool RunLabelEditorDialog(wxWindow* parent, DialogService& messages, const std::u16string& rootFolder,
                          const std::u16string& labelPath, const std::u16string& presetName,
                          std::u16string& newPath) {
    WxRunner runner(messages);
    runner.parent = parent;
    CLabelEditorDlg c(messages, runner, rootFolder, labelPath);
    // A non-empty preset name overrides the name the controller set up for the label.
    if (!presetName.empty()) c.labelName = presetName;
    if (!RunLabelEditor(runner, messages, c)) return false;
    newPath = c.labelPath;
    return true;
}

}  // namespace tarnok::library
