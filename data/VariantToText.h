#pragma once
// The text of a database value as it goes into a print record or a preview grid.

#include <string>

#include "platform/db/Variant.h"

namespace tarnok {

// False only for a value type it does not know (out then reads "Unk type %d/n").
// Currency and dates have no locale here: currency is its decimal number, a date
// "YYYY-MM-DD" with " HH:MM:SS" when it has a time of day.
bool VariantToText(const db::Variant& v, std::u16string& out);
bool VariantToUtf8(const db::Variant& v, std::string& out);

}  // namespace tarnok
