// A page shown from a dialog template of the library's resources.

#include "host/plugin_objs.h"

namespace host {

// Shows a preferences page in a window that the plugin builds from a dialog template, and hides,
// applies or closes it as the host asks. Handle is the shared state: zero means no window, so a
// show creates one, while a hide or an action does nothing. Actions pass through RunAction, which
// takes the closing step as a callback, so a derived page can reuse the dispatch with its own way
// of closing.
TPrefDialog::TPrefDialog(const char* name, const std::string& firstText, const std::string& secondText,
                         platform::HBITMAP bitmap, const char* templateName, TPlugin* plugin)
    : Plugin(plugin),
      FirstText(firstText),
      SecondText(secondText),
      TemplateName(templateName),
      Bitmap(bitmap),
      Name(DupText(name)) {}

TPrefDialog::~TPrefDialog() { FreeText(Name); }

// Name is null when the page was given no name, and a std::string must not be built from null.
std::string TPrefDialog::GetName() { return Name != nullptr ? Name : ""; }

void TPrefDialog::SetName(const char* text) { ReplaceText(Name, text); }

void TPrefDialog::WriteShowRecord(PrefsShowRecord* record) {
  record->PageName = Name;
  PageInfoRecord info;
  InitRecord(info);
  CopyToField(FirstText, info.FirstText, sizeof info.FirstText);
  CopyToField(SecondText, info.SecondText, sizeof info.SecondText);
  info.Bitmap = Bitmap;
  record->PageInfo = info;
}

void TPrefDialog::SendDialogRequest(const char* request, platform::HWND window) {
  if (Plugin == nullptr) return;
  DialogRecord record;
  InitRecord(record);
  record.Window = window;
  Plugin->CallHost(request, &record);
}

std::int32_t TPrefDialog::HandleShow(PrefsShowRecord* record) {
  if (record == nullptr) return 0;
  if (record->Show == 1) {
    if (Handle == 0) {
      // Without its template there is no window to show.
      const platform::HWND window = Plugin != nullptr ? Plugin->AddDialogPage(TemplateName, record->Window) : 0;
      // Handle stays zero on failure, so the next show tries again.
      if (window == 0) return 0;
      Handle = window;
      // The flags make the call ignore the zero size and the zero insert-after window; just the
      // position changes.
      platform::SetWindowPos(Handle, 0, record->X, record->Y, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOZORDER);
      AfterCreate();
    }
    WriteShowRecord(record);
    platform::ShowWindow(Handle, platform::SW_SHOW);
  } else if (record->Show == 0 && Handle != 0) {
    platform::ShowWindow(Handle, platform::SW_HIDE);
  }
  return 0;
}

std::int32_t TPrefDialog::RunAction(PrefsActionRecord* record, const std::function<void()>& close) {
  if (record == nullptr || Handle == 0) return 0;
  std::int32_t result = 0;
  switch (record->Action) {
    case ActionCancel:
      result = Cancel(record);
      close();
      return result;
    case ActionApply:
      return Apply(record);
    case ActionApplyAndClose:
      // Apply runs before the close, while Handle still names the window.
      result = Apply(record);
      close();
      return result;
    default:
      return 0;
  }
}

std::int32_t TPrefDialog::HandleAction(PrefsActionRecord* record) {
  return RunAction(record, [this] { CloseDialog(); });
}

void TPrefDialog::CloseDialog() {
  const platform::HWND window = Handle;
  // Cleared before the window goes, so a call arriving during the removal finds no page to act on;
  // the local copy still names the window.
  Handle = 0;
  if (Plugin != nullptr) {
    Plugin->RemoveDialogPage(window);
  } else {
    platform::DestroyWindow(window);
  }
}

std::intptr_t TPrefDialog::DialogMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

void TPrefDialog::AfterCreate() {}

std::int32_t TPrefDialog::Apply(PrefsActionRecord*) { return 0; }

std::int32_t TPrefDialog::Cancel(PrefsActionRecord*) { return 0; }

}  // namespace host
