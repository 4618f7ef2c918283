#include "editors/wx/WxEditorDialogFactory.h"

namespace editors {

namespace {
WxDialogOptions ParentedTo(wxWindow* parent) {
    WxDialogOptions options;
    options.parent = parent;
    return options;
}
}  // namespace

WxEditorDialogFactory::WxEditorDialogFactory(wxWindow* parent) : WxEditorDialogFactory(ParentedTo(parent)) {}

WxEditorDialogFactory::WxEditorDialogFactory(const WxDialogOptions& options)
    : EditorDialogFactory(nullptr), service_(options.parent) {
    SetMessages(&service_);
    previous_ = InstallWxModalRunner(options);
}

WxEditorDialogFactory::~WxEditorDialogFactory() { SetModalRunner(std::move(previous_)); }

}  // namespace editors
