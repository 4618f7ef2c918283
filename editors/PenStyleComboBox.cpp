/*
 * Fills a dialog list with the five line styles and reads the chosen index back; both directions
 * go through Cap, so the style stays within 0 to 4.
 */
#include "editors/PenStyleComboBox.h"

#include <string>
#include <vector>

#include "editors/DialogHost.h"

int CPenStyleComboBox::Cap(int style) {
    if (style < 0) return 0;
    if (style >= static_cast<int>(kItems.size())) return static_cast<int>(kItems.size()) - 1;
    return style;
}

void CPenStyleComboBox::Fill(editors::DialogHost& host, int id, int style) {
    host.SetListItems(id, std::vector<std::u16string>(kItems.begin(), kItems.end()));
    host.SetListSelection(id, Cap(style));
}

int CPenStyleComboBox::Read(const editors::DialogHost& host, int id) {
    int i = host.GetListSelection(id);
    // No selection (a negative index) reads as style 0.
    return i < 0 ? 0 : Cap(i);
}
