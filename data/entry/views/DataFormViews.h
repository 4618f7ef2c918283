#pragma once
// The record forms in a real HTML engine: CDataFormDlg (one record) and
// CDataListDlg (several), both over the shared page "forms/page.html" of the
// private scheme. The form HTML comes from data/DataForms.h; the page's
// window.external offers only "DatePicker", "OK" and "Cancel".

#include <memory>

#include "data/entry/DataForms.h"
#include "platform/framework/HtmlDialog.h"

namespace tarnok {

// The shared page and the calendar picture, by path under the private scheme.
bool DataFormPageSource(const std::string& path, std::string& bytes, std::string& mime);
inline constexpr const char16_t* kCalendarImageUrl = u"tarnok-res://forms/calendar.png";

// The print dialog's record forms over its inputs, edited in place on OK; Cancel leaves them.
bool RunRecordForm(wxWindow* parent, FormInputMap& inputs);
bool RunRecordListForm(wxWindow* parent, FormInputMapArray& inputs);

class DataFormDialogBase : public framework::HtmlDialog, public FormPage {
public:
    bool ReadValue(const std::u16string& nameOrId, std::u16string& out) override;
    bool WriteValue(const std::u16string& nameOrId, const std::u16string& value) override;
    // The picker the calendar buttons run; tests replace it.
    DayPicker dayPicker;
    int ShowModal() override;

protected:
    explicit DataFormDialogBase(wxWindow* parent);
    virtual std::u16string BuildHtml() const = 0;
    virtual void ReadBack() = 0;

private:
    void OnCall(const std::string& name, const std::vector<std::wstring>& args);
};

class CDataFormDlg : public DataFormDialogBase {
public:
    explicit CDataFormDlg(wxWindow* parent = nullptr) : DataFormDialogBase(parent) {}
    FormInputMap& Inputs() { return inputs_; }

private:
    std::u16string BuildHtml() const override { return BuildDataFormHtml(inputs_, kCalendarImageUrl); }
    void ReadBack() override { ReadDataFormValues(*this, inputs_); }
    FormInputMap inputs_;
};

class CDataListDlg : public DataFormDialogBase {
public:
    explicit CDataListDlg(wxWindow* parent = nullptr) : DataFormDialogBase(parent) {}
    FormInputMapArray& Inputs() { return inputs_; }

private:
    std::u16string BuildHtml() const override { return BuildDataListHtml(inputs_, kCalendarImageUrl); }
    void ReadBack() override { ReadDataListValues(*this, inputs_); }
    FormInputMapArray inputs_;
};

}  // namespace tarnok
