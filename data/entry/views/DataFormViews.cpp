/*
 * Serves the record forms' HTML page and a generated calendar picture under the private scheme,
 * and runs the form dialogs over that page. DataFormDialogBase loads the page, fills divContent
 * with the subclass's BuildHtml output once loading completes, and handles the page's OK, Cancel
 * and DatePicker calls after its scripts finish. OK reads the page back into the inputs before
 * closing. RunRecordForm and RunRecordListForm move the caller's inputs into the dialog for the
 * run and back out afterwards.
 */
#include "data/entry/views/DataFormViews.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/sizer.h>

#include <ctime>

#include "data/wx/ButtonListCtrl.h"
#include "platform/framework/WxText.h"

namespace tarnok {

using framework::FromWide;
using framework::ToWide;

namespace {

// The page of both forms. Sub-resources stay on the private scheme; the only script is the
// page's own and the calendar calls the form generator writes (their texts escaped).
constexpr const char* kPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src tarnok-res:; img-src tarnok-res:; style-src 'unsafe-inline'; script-src 'unsafe-inline' 'unsafe-eval'">
<title>编辑打印数据</title>
<style>
html, body { height: 100%; margin: 0; }
body { background: #f6f6f6; font-size: 12px; }
#divContent { overflow: auto; height: 100%; }
#divContent > table { margin-left: auto; margin-right: auto; }
</style></head>
<body><table style="width: 100%; height: 100%;" cellpadding="0" cellspacing="0">
<tr><td valign="top"><div id="divContent"></div></td></tr>
<tr style="height: 32px;"><td align="right"><button id="ButtonOK" style="width: 100px;">确定</button>
<button id="ButtonCancel" style="width: 100px;">取消</button>&nbsp;</td></tr></table>
<script>
document.getElementById('ButtonOK').onclick = function() { window.external.OK(); };
document.getElementById('ButtonCancel').onclick = function() { window.external.Cancel(); };
// Enter never closes the dialog; in a text area it starts a new line.
document.addEventListener('keydown', function(e) {
  var a = document.activeElement;
  if (e.key === 'Enter' && !(a && a.tagName.toUpperCase() === 'TEXTAREA')) e.preventDefault();
}, true);
</script></body></html>
)";

// A small calendar picture of our own, 16 x 22.
std::string CalendarPng() {
    // The bitmap is 16 x 22 with 24-bit colour, and the drawing covers only rows 4 to 17.
    wxBitmap bmp(16, 22, 24);
    {
        // The DC lives in its own scope so it releases the bitmap before the bitmap is converted
        // to an image below.
        wxMemoryDC dc(bmp);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(wxColour(90, 90, 90)));
        dc.SetBrush(*wxWHITE_BRUSH);
        // A grey-outlined white box, with a red band over its top 4 rows.
        dc.DrawRectangle(1, 4, 14, 14);
        dc.SetBrush(wxBrush(wxColour(200, 60, 50)));
        dc.DrawRectangle(1, 4, 14, 4);
        dc.SetPen(wxPen(wxColour(120, 120, 120)));
        // y takes the values 10 and 13 and x takes 3, 6, 9 and 12, giving 2 rows of 4 grey day
        // dots.
        for (int y = 10; y <= 15; y += 3)
            for (int x = 3; x <= 12; x += 3) dc.DrawPoint(x, y);
    }
    wxMemoryOutputStream out;
    // Encodes to PNG in memory, then copies the stream's bytes into a string of exactly its size.
    bmp.ConvertToImage().SaveFile(out, wxBITMAP_TYPE_PNG);
    std::string bytes(out.GetSize(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace

// Any path other than these two returns false and leaves bytes and mime unchanged.
bool DataFormPageSource(const std::string& path, std::string& bytes, std::string& mime) {
    if (path == "forms/page.html") {
        bytes = kPage;
        mime = "text/html";
        return true;
    }
    if (path == "forms/calendar.png") {
        // Drawn and encoded on the first request only, and every later request copies the cached
        // bytes.
        static const std::string png = CalendarPng();
        bytes = png;
        mime = "image/png";
        return true;
    }
    return false;
}

bool RunRecordForm(wxWindow* parent, FormInputMap& inputs) {
    CDataFormDlg dlg(parent);
    // The dialog edits the caller's inputs: they move in for the run and back out after it.
    std::swap(dlg.Inputs().inputs, inputs.inputs);
    // The indices are copied in and are not written back.
    dlg.Inputs().recordIndex = inputs.recordIndex;
    dlg.Inputs().subIndex = inputs.subIndex;
    const int rc = dlg.ShowModal();
    // The maps are swapped back whatever the result, so the caller always gets its maps back.
    std::swap(dlg.Inputs().inputs, inputs.inputs);
    return rc == wxID_OK;
}

bool RunRecordListForm(wxWindow* parent, FormInputMapArray& inputs) {
    CDataListDlg dlg(parent);
    std::swap(dlg.Inputs().maps, inputs.maps);
    const int rc = dlg.ShowModal();
    std::swap(dlg.Inputs().maps, inputs.maps);
    return rc == wxID_OK;
}

DataFormDialogBase::DataFormDialogBase(wxWindow* parent)
    : framework::HtmlDialog(
          parent, wxString::FromUTF8("编辑打印数据"), wxSize(620, 420), DataFormPageSource,
          {"DatePicker", "OK", "Cancel"},
          [this](const std::string& name, const std::vector<std::wstring>& args) { OnCall(name, args); }) {
    // The default picker returns false when the picker is cancelled or no day is picked, leaving
    // day unchanged.
    dayPicker = [this](time64_t& day) {
        CDatePickerDlg picker(this);
        if (picker.ShowModal() != wxID_OK || !picker.PickedDay) return false;
        day = static_cast<time64_t>(*picker.PickedDay);
        return true;
    };
}

int DataFormDialogBase::ShowModal() {
    // The form goes in once the page is complete.
    LoadPage("forms/page.html", [this] { SetInnerHtml(L"divContent", ToWide(BuildHtml())); });
    return framework::HtmlDialog::ShowModal();
}

void DataFormDialogBase::OnCall(const std::string& name, const std::vector<std::wstring>& args) {
    // Each call runs after the page's message has been delivered and no script waits: reading
    // the page back needs the engine free to answer scripts.
    if (name == "OK") {
        AfterScripts([this] {
            ReadBack();
            EndModal(wxID_OK);
        });
    } else if (name == "Cancel") {
        AfterScripts([this] { EndModal(wxID_CANCEL); });
    } else if (name == "DatePicker" && args.size() == 2) {
        // The arguments are converted now and captured by value, so the deferred call does not
        // depend on args.
        AfterScripts([this, element = FromWide(args[0]), pattern = FromWide(args[1])] {
            PickDateInto(*this, element, pattern, dayPicker);
        });
    }
}

bool DataFormDialogBase::ReadValue(const std::u16string& nameOrId, std::u16string& out) {
    std::wstring value;
    // On failure, out keeps whatever it held before.
    if (!framework::HtmlDialog::ReadValue(ToWide(nameOrId), value)) return false;
    out = FromWide(value);
    return true;
}

bool DataFormDialogBase::WriteValue(const std::u16string& nameOrId, const std::u16string& value) {
    return framework::HtmlDialog::WriteValue(ToWide(nameOrId), ToWide(value));
}

}  // namespace tarnok
