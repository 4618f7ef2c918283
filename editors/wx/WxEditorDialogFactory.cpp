/*
 * Turns the editors' dialog hooks into wx dialogs. The constructor installs the wx modal runner,
 * then replaces the date-pattern formatter, data-field picker, serial picker and format dialog
 * with ones that open wx dialogs under the options' parent, keeping each hook it replaced. The
 * destructor puts them back in reverse order, so factories nest only if they are destroyed in the
 * reverse order of their creation.
 */
#include "editors/wx/WxEditorDialogFactory.h"

#include "core/DatePattern.h"
#include "data/entry/views/DataViews.h"
#include "editors/Pickers.h"

namespace editors {

namespace {
// Apart from the parent, these are default options: native services and the display's own DPI.
WxDialogOptions ParentedTo(wxWindow* parent) {
    WxDialogOptions options;
    options.parent = parent;
    return options;
}
}  // namespace

WxEditorDialogFactory::WxEditorDialogFactory(wxWindow* parent) : WxEditorDialogFactory(ParentedTo(parent)) {}

WxEditorDialogFactory::WxEditorDialogFactory(const WxDialogOptions& options)
    : EditorDialogFactory(nullptr), service_(options.parent) {
    // Message boxes go through service_, which is parented to the same window as the dialogs.
    SetMessages(&service_);
    previous_ = InstallWxModalRunner(options);
    // The date-input dialog previews its pattern at the current time; an
    // empty pattern has nothing to preview.
    previousDateFormatter_ = SetDatePatternFormatter([](const std::u16string& pattern, std::u16string& out) {
        return !pattern.empty() && tarnok::FormatNowWithDatePattern(pattern.c_str(), out);
    });
    wxWindow* parent = options.parent;
    // Each picker captures the parent by value. It returns false when its dialog closes without
    // OK, and the output is then left untouched.
    previousFieldPicker_ = SetDataFieldPicker([parent](const DataFieldRequest& request,
                                                       std::u16string& chosen) {
        // The dialog reads this list through a pointer, so the list must outlive ShowModal.
        tarnok::DataFieldList fields;
        for (const LabelField& f : request.fields)
            fields.push_back(std::make_unique<tarnok::DataField>(tarnok::DataField{f.name, f.description}));
        tarnok::CDataItemDlg dlg(request.localMode != 0, &fields, request.current, parent);
        if (dlg.ShowModal() != wxID_OK) return false;
        chosen = dlg.ChosenName();
        return true;
    });
    previousSerialPicker_ = SetSerialPicker([parent](int localMode, SerialChoice& chosen) {
        tarnok::CFlowListDlg dlg(parent, localMode != 0);
        if (dlg.ShowModal() != wxID_OK) return false;
        chosen = {dlg.ChosenId(), dlg.ChosenName(), dlg.ChosenSample()};
        return true;
    });
    previousFormatDialog_ = SetFormatDialog([parent](FormatRequest& request) {
        tarnok::CFormatDlg dlg(parent, request.formatType, request.formatText);
        for (const auto& [name, value] : request.variables) dlg.AddVariable(name, value);
        if (dlg.ShowModal() != wxID_OK) return false;
        request.formatType = dlg.Kind();
        request.formatText = dlg.Text();
        return true;
    });
}

WxEditorDialogFactory::~WxEditorDialogFactory() {
    // The hooks go back in the reverse of the order the constructor set them, with the modal
    // runner last.
    SetFormatDialog(std::move(previousFormatDialog_));
    SetSerialPicker(std::move(previousSerialPicker_));
    SetDataFieldPicker(std::move(previousFieldPicker_));
    SetDatePatternFormatter(std::move(previousDateFormatter_));
    SetModalRunner(std::move(previous_));
}

}  // namespace editors
