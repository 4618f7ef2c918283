#pragma once
// Set texts: a JSON array whose string elements are the members of a set (the
// values of the "in set" conditions). Members keep the order of their first
// appearance, so the "?" marks and the bound values line up the same way every time.

#include <string>
#include <vector>

namespace tarnok {

// Empties out; false for an empty text or anything but JSON null or an array.
// Elements that are not strings are skipped; equal strings count once.
bool ParseStringSet(const std::u16string& text, std::vector<std::u16string>& out);
// The set editor's text: one member per line, lines joined with CR LF.
std::u16string StringSetToLines(const std::vector<std::u16string>& members);
// Every line is one member (an empty edit is one empty member); equal lines count once.
std::vector<std::u16string> LinesToStringSet(const std::u16string& lines);
// The set text as the styled writer writes it.
std::u16string WriteStringSet(const std::vector<std::u16string>& members);
// The set text on one line (stored in a scheme file, whose values are single lines).
std::u16string CompactStringSet(const std::u16string& text);

}  // namespace tarnok
