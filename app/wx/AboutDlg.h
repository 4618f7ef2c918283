#pragma once
// The about box: a borderless HTML dialog over the program's page html/3077.html
// (title bar drawn by the page and dragged by it), showing the version and
// copyright lines of library/AboutBox.h. "btnOK" and the close image "btnCancel"
// close it; the page's two links open in the user's browser.

#include <functional>
#include <string>

#include "library/AboutBox.h"
#include "platform/framework/HtmlDialog.h"

namespace tarnok {

class CAboutDlg : public tarnok::framework::HtmlDialog {
public:
    CAboutDlg(wxWindow* parent, AboutTexts texts, std::function<void(const std::string&)> openLink = {});
    int ShowModal() override;
    const AboutTexts& Texts() const { return texts_; }

private:
    AboutTexts texts_;
};

// The about command: the running program's version, this year.
void RunAboutBox(wxWindow* parent);

}  // namespace tarnok
