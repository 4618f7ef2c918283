#pragma once
// The toolkit's own texts in the system's dialogs (the file chooser's buttons, places and questions)
// speak the program's language, Chinese, whatever locale the program was started under. The toolkit
// translates them through gettext, which follows the messages category of the process's locale and
// LANGUAGE; wx leaves every category of the process in the C locale, where gettext translates nothing.

namespace tarnok {

// Call once the toolkit has started and before any other thread does (it sets LANGUAGE). Changes the
// messages category only: characters, numbers and paths stay as they are. False, with nothing changed,
// where no Chinese texts of the toolkit can be had (its catalog or a usable locale is missing).
bool UseChineseToolkitTexts();

}  // namespace tarnok
