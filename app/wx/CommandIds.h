#pragma once
// The command ids of the menus and toolbars are the system's own numbers
// (32799, 57601, ...), above what wx takes as a menu or window id (0x7FFF).
// Each such command gets one wx id for the life of the process; ids that fit
// stay as they are.

namespace tarnok {

int WxIdOf(int command);
// The command of a wx id (the id itself when it is not a mapped one).
int CommandOfWxId(int wxId);

}  // namespace tarnok
