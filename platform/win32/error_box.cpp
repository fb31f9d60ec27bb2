#include "error_box_default.h"
#include "windows_api.h"

namespace platform {
namespace {

constexpr char BoxTitle[] = "Error";

}  // namespace

// As the toolkit shows it: a message box, modal to the thread, whose own
// message loop keeps the thread's sockets and timers going meanwhile.
void ShowSystemErrorBox(const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), BoxTitle, MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace platform
