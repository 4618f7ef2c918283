#pragma once
// The editor dialogs of the canvas as the program shows them: the wx view of
// every editor, message boxes and the picture file dialog over wxWidgets,
// all parented to one window. The frame keeps one and hands it to each
// canvas:
//     editors::WxEditorDialogFactory dialogs(frame);
//     canvas->SetDialogFactory(&dialogs);

#include "editors/EditorDialog.h"
#include "editors/EditorDialogFactory.h"
#include "editors/Pickers.h"
#include "editors/wx/WxDialogHost.h"
#include "platform/dialogs/WxDialogService.h"

namespace editors {

class WxEditorDialogFactory : public EditorDialogFactory {
public:
    // Installs the wx view as this thread's modal runner and the date-pattern
    // formatter of the date-input dialog; those before them are put back when
    // the factory goes.
    explicit WxEditorDialogFactory(wxWindow* parent);
    // The same with the view's options (their parent is the dialogs' parent).
    explicit WxEditorDialogFactory(const WxDialogOptions& options);
    ~WxEditorDialogFactory() override;
    WxEditorDialogFactory(const WxEditorDialogFactory&) = delete;
    WxEditorDialogFactory& operator=(const WxEditorDialogFactory&) = delete;

private:
    tarnok::WxDialogService service_;
    ModalRunner previous_;
    DatePatternFormatter previousDateFormatter_;
};

}  // namespace editors
