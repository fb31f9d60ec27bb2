#pragma once
// What the controls, dialogs and bitmaps need of each other. Private to the backend.

#include "platform/window.h"
#include "windows_api.h"

namespace platform {

// The window's own shown flag (WS_VISIBLE), whatever its parents are.
bool WindowShownFlag(HWND window);

// Implemented by the controls: every change of a window reaches its control,
// so that a control and its window agree however either was changed.
void ControlWindowChanged(HWND window);
void ControlWindowDestroyed(HWND window);

// The base address of the module that holds an address (the address itself
// when it lies in no module), so that any address inside a module names it.
const void* ModuleBase(HMODULE module);
HINSTANCE NativeModule(HMODULE module);

// The class of the backend's own plain windows (forms and bare windows),
// registered once per module.
const char* PlainWindowClass();

// At the module's end: the system windows that it subclassed get their own
// procedures back and the labels' windows go.
void ReleaseControlWindows();

// The controls' part of every window procedure of ours: clicks, edits and
// colours of the child controls, and the window's own moves and end. next is
// the system class's procedure of a subclassed window, null for our own class.
LRESULT ControlWindowMessage(::HWND window, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC next);

}  // namespace platform
