#include "editors/wx/WxEditorDialogFactory.h"

#include "core/DatePattern.h"
#include "editors/Pickers.h"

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
    // The date-input dialog previews its pattern at the current time; an
    // empty pattern has nothing to preview.
    previousDateFormatter_ = SetDatePatternFormatter([](const std::u16string& pattern, std::u16string& out) {
        return !pattern.empty() && tarnok::FormatNowWithDatePattern(pattern.c_str(), out);
    });
}

WxEditorDialogFactory::~WxEditorDialogFactory() {
    SetDatePatternFormatter(std::move(previousDateFormatter_));
    SetModalRunner(std::move(previous_));
}

}  // namespace editors
