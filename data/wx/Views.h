/*
 * Declares the wx views of the data dialogs, each derived from DataListDialogBase. Apart from
 * NameView, which hands back only its accepted Name, each view exposes its controller as the
 * public member ctl, so callers and tests read results such as ChosenName, ResultRows or Result
 * straight from it. The widget pointers are kept so the private routines can reach the controls
 * after construction. The Run members take a pointer to a no-argument controller method, so one
 * routine can invoke any command of that controller.
 */
#pragma once
// The view classes of the data dialogs (internal to data/wx; tests open them
// directly). Each holds its controller as ctl and mirrors it into its widgets.

#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data/CArrayEditDlg.h"
#include "data/CDataDlg.h"
#include "data/CDataSetDlg.h"
#include "data/CDataSetEditorDlg.h"
#include "data/CDataSourceDlg.h"
#include "data/CSolutionDlg.h"
#include "data/DataLinkDlg.h"
#include "data/wx/ViewSupport.h"

namespace tarnok {

class NameView : public DataListDialogBase {
public:
    // Window id of the name box; tests reach the wxTextCtrl through FindWindow with it.
    static constexpr int kIdName = 15400;
    // taken lists names the entry must not match; the test shows "Taken" is refused against
    // "taken" with a message, while "Taken2" is accepted.
    NameView(wxWindow* parent, std::vector<std::u16string> taken);
    // Holds the accepted text once OK closes the dialog; it is read after ShowModal returns
    // wxID_OK.
    std::u16string Name;

private:
    void OnOk();
    std::vector<std::u16string> taken_;
    wxTextCtrl* edit_;
};

class ArrayEditView : public DataListDialogBase {
public:
    ArrayEditView(wxWindow* parent, std::u16string text);
    // The test reads ctl.Text after OK and parses it as a string set.
    CArrayEditDlg ctl;

private:
    wxTextCtrl* edit_;
};

class DataLinkView : public DataListDialogBase {
public:
    DataLinkView(wxWindow* parent, std::u16string initial);
    // ctl.Result holds the connection text after OK; the test expects an unchanged SQLite link to
    // come back byte for byte.
    DataLinkDlg ctl;

private:
    void Pull();
    void Push();
    wxRadioButton *sqlite_, *odbc_, *raw_;
    wxTextCtrl *file_, *dsn_, *driver_, *server_, *database_, *user_, *password_, *rawText_;
};

class DataSourceFormatView : public DataListDialogBase {
public:
    DataSourceFormatView(wxWindow* parent, std::u16string text);
    CDataSourceFormat ctl;
};

class PreviewView : public DataListDialogBase {
public:
    PreviewView(wxWindow* parent, std::u16string connection, std::u16string sql);
    // The grid is already filled once construction ends: the test counts its rows before the
    // dialog is shown.
    CDataSetPreviewDlg ctl;

private:
    void Sync();
    wxTextCtrl* limit_;
    wxListCtrl* grid_;
};

class DataSourceView : public DataListDialogBase {
public:
    explicit DataSourceView(wxWindow* parent, std::u16string folder = {});
    CDataSourceDlg ctl;

private:
    // Any no-argument member of CDataSourceDlg can be passed, so one routine can run every command
    // of the controller.
    void Run(void (CDataSourceDlg::*command)());
    void Sync();
    wxListCtrl* list_;
};

class DataSetView : public DataListDialogBase {
public:
    // With pickMode 1 a selected row is turned on OK into ctl.ChosenName and ctl.ChosenFields.
    DataSetView(wxWindow* parent, int pickMode, std::u16string sourceFolder = {},
                std::u16string setFolder = {});
    CDataSetDlg ctl;

private:
    void Run(void (CDataSetDlg::*command)());
    void Sync();
    wxListCtrl* list_;
};

class DataSetEditorView : public DataListDialogBase {
public:
    DataSetEditorView(wxWindow* parent, std::u16string sourceFolder, std::u16string setFolder,
                      std::u16string path, std::u16string name);
    // Runs the controller's start (after DataSetNames is set) and shows its state.
    void Start();
    // sourceSelection is filled by Start, not by the constructor.
    CDataSetEditorDlg ctl;

private:
    void Pull();
    void Sync();
    wxStaticText* name_;
    wxChoice* sources_;
    wxListBox* tables_;
    wxListBox* columns_;
    wxTextCtrl* sql_;
    wxRadioButton *user_, *system_, *all_;
};

class SolutionView : public DataListDialogBase {
public:
    SolutionView(wxWindow* parent, std::u16string schemePath);
    CSolutionDlg ctl;

private:
    void Pull();
    void Sync();
    wxListCtrl* schemes_;
    wxChoice *left_, *field_, *compare_, *right_, *connector_;
    wxTextCtrl *value_, *setValue_;
    wxButton* setButton_;
    wxStaticText* current_;
    // In-place editing lists: a cell edit begins with BeginCellEdit, and editButtonCell serves
    // cells that show a button.
    class CButtonListCtrl *conditions_, *params_;
    wxComboBox* paramName_;
    wxTextCtrl* paramValue_;
    wxButton* viewButton_;
};

class DataView : public DataListDialogBase {
public:
    DataView(wxWindow* parent, std::vector<std::u16string> fieldNames);
    // ctl.ResultRows is JSON text holding one object per added record, keyed by field name.
    CDataDlg ctl;

private:
    void Sync();
    wxNotebook* tabs_;
    wxListCtrl *editor_, *formList_, *sheets_, *fileList_;
};

}  // namespace tarnok
