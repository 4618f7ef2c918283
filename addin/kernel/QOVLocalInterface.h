#pragma once
// The interface between the spreadsheet add-in's host windows and its embedded
// kernels (the print kernel, the designer). A host creates a kernel, calls Init
// with its window, offers every window message to HandleMessage before its own
// handling, feeds it a label and print data and finally calls Destroy. The 38
// operations keep their order and argument counts; every kernel answers the
// ones it does not support with its mode text and -1.
//
// Messages keep the Windows numbers and parameter layout (KernelMessages.h), so
// the table of what a kernel does with each one reads as the host sends it.

#include <cstdint>
#include <string>

#include "platform/win/WinTypes.h"

namespace framework {
class UIHost;
}

namespace tarnok {

class DialogService;

// The window a kernel lives in: its toolkit host (the wx panel, or a fake one in tests), the
// message queue of the window, its message pump and its message boxes.
class LocalHostWindow {
public:
    virtual ~LocalHostWindow() = default;
    virtual framework::UIHost* UiHost() = 0;
    // Queues a message to the window (handled after the current one).
    virtual void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;
    // Handles the window's messages for at least ms milliseconds; false when the program is quitting.
    virtual bool PumpMessagesFor(unsigned ms) = 0;
    // Message boxes (null: none are shown).
    virtual DialogService* Dialogs() { return nullptr; }
};

class QOVLocalInterface {
public:
    virtual ~QOVLocalInterface() = default;

    virtual bool HandleMessage(unsigned message, uintptr_t wParam, intptr_t lParam,
                               intptr_t* result) = 0;     // 0
    virtual bool IsCommandEnabled(int command) = 0;       // 1
    virtual int LoadLabelFile(const char16_t* path) = 0;  // 2
    virtual int LoadPrintDataFromDatabase(const char16_t* connection, const char16_t* sql,
                                          int flag) = 0;                    // 3
    virtual int LoadPrintData(const char* utf8, int length, int flag) = 0;  // 4
    virtual int LoadPrintDataText(const char16_t* text, int flag) = 0;      // 5
    virtual int Reserved06(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved07(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved08(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) = 0;
    virtual int Reserved09(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved10(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved11(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) = 0;
    virtual const char16_t* ChoosePrintPort() = 0;          // 12
    virtual const char16_t* GetLabelList() = 0;             // 13
    virtual const char16_t* GetStatusText() = 0;            // 14
    virtual const char16_t* GetPrintResult() = 0;           // 15
    virtual const char16_t* ChooseLabel() = 0;              // 16
    virtual int SelectPrintPort(const char16_t* name) = 0;  // 17
    virtual int SetPrintCopies(int copies) = 0;             // 18
    virtual int Reserved19(intptr_t) = 0;
    virtual int SetDataFields(const char16_t* json) = 0;  // 20
    virtual int Reserved21(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved22(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved23(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t) = 0;
    virtual int Reserved24(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved25(intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved26(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) = 0;
    virtual int Reserved27(intptr_t) = 0;
    virtual int Reserved28() = 0;
    virtual int Reserved29() = 0;
    virtual int Reserved30() = 0;
    virtual int Reserved31(intptr_t, intptr_t) = 0;
    // Bit 0 of flags: the kernel deletes itself (the host's pointer is dead afterwards).
    virtual void Destroy(int flags) = 0;                        // 32
    virtual bool Init(LocalHostWindow* host) = 0;               // 33
    virtual void Alert(const char16_t* text) = 0;               // 34
    virtual void SetStatusText(const char16_t* text) = 0;       // 35
    virtual bool OnCommand(int command) = 0;                    // 36
    virtual bool ShowContextMenu(win::POINT* clientPoint) = 0;  // 37
};

}  // namespace tarnok
