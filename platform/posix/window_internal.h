#pragma once
// What the controls need of the window registry. Private to the backend.

#include "platform/window.h"

namespace platform {

// The window's own shown flag, whatever its parents are.
bool WindowShownFlag(HWND window);

// The procedure that SendMessage calls for a dialog's window.
void SetDialogProc(HWND window, DLGPROC proc);

// Implemented by the controls: the registry reports every change of a window,
// so that a control and its window agree however either was changed.
void ControlWindowChanged(HWND window);
void ControlWindowDestroyed(HWND window);

// The base address of the module that holds an address (the address itself
// when it lies in no module), so that any address inside a module names it.
const void* ModuleBase(HMODULE module);

}  // namespace platform
