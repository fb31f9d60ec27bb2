#pragma once
// The one way into <windows.h> and Windows Sockets for the Win32 backend. The
// public platform headers use names that <windows.h> defines as macros; they
// are undefined here, and the backend calls the A functions by their full
// names. Private to the backend: no other folder ever includes this.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#undef INFINITE
#undef SW_SHOW
#undef SW_HIDE
#undef SWP_NOSIZE
#undef SWP_NOMOVE
#undef SWP_NOZORDER
#undef WM_INITDIALOG
#undef SendMessage
#undef CreateDialogParam
#undef GetPrivateProfileString
#undef WritePrivateProfileString
#undef GetTickCount
#undef LoadLibrary
#undef GetMessage
#undef PostMessage
#undef DispatchMessage
#undef PeekMessage
#undef CreateWindow
#undef SetWindowText
#undef GetWindowText
#undef MessageBox
#undef LoadBitmap
#undef LoadImage
#undef FindResource
#undef RegisterClass
#undef GetObject
#undef DefWindowProc
#undef CallWindowProc
#undef SetProp
#undef GetProp
#undef RemoveProp
#undef SetWindowLongPtr
#undef GetWindowLongPtr
#undef CreateDialogIndirectParam
#undef GetClassName

#include <cstdint>

#include "platform/window.h"

// Outside our namespace, where HWND is still Windows' own.
inline const HWND MessageOnlyParent = HWND_MESSAGE;
inline const HWND BottomOfZOrder = HWND_BOTTOM;
inline const HWND TopmostZOrder = HWND_TOPMOST;

namespace platform {

// Handles of the public headers are the real ones, held as integers.
inline ::HWND Native(HWND window) { return reinterpret_cast<::HWND>(window); }
inline HWND FromNative(::HWND window) { return reinterpret_cast<HWND>(window); }

// The module that holds this copy of the backend (the DLL or the program).
HINSTANCE OwnModule();

}  // namespace platform
