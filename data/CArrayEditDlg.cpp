/*
 * Converts between the set text in Text and the one-member-per-line edit text: it parses at
 * opening and writes back on OK.
 */
#include "data/CArrayEditDlg.h"

#include "data/StringSet.h"

namespace tarnok {

void CArrayEditDlg::OnInitDialog() {
    std::vector<std::u16string> members;
    edit.clear();
    if (!Text.empty() && ParseStringSet(Text, members) && !members.empty()) edit = StringSetToLines(members);
}

void CArrayEditDlg::OnOK() { Text = WriteStringSet(LinesToStringSet(edit)); }

}  // namespace tarnok
