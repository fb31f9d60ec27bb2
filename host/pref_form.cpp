// A page shown from a form: the form is placed into the host's window.

#include "host/plugin_objs.h"

namespace host {

// Shows a preferences page by placing an existing form into the host's window. The first show
// takes the form's handle, requests its addition and positions it; later shows fill the record and
// attach the form again. Closing by an action detaches the form but keeps it for another show.
TPrefForm::TPrefForm(const char* name, const std::string& firstText, const std::string& secondText,
                     platform::HBITMAP bitmap, platform::TForm* form, TPlugin* plugin)
    : TPrefDialog(name, firstText, secondText, bitmap, nullptr, plugin), Form(form) {}

TPrefForm::~TPrefForm() {
  // The page owns the form it was given, so the caller must not delete it.
  delete Form;
  Form = nullptr;
}

std::int32_t TPrefForm::HandleShow(PrefsShowRecord* record) {
  if (record == nullptr || Form == nullptr) return 0;
  if (record->Show == 1) {
    if (Handle == 0) {
      Handle = Form->Handle();
      SendDialogRequest(RequestDialogAdd, Handle);
      platform::SetWindowPos(Handle, 0, record->X, record->Y, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOZORDER);
      AfterCreate();
    }
    WriteShowRecord(record);
    Form->SetParentWindow(record->Window);
    Form->Show();
  } else if (record->Show == 0 && Handle != 0) {
    Form->Hide();
    Form->SetParentWindow(0);
  }
  return 0;
}

std::int32_t TPrefForm::HandleAction(PrefsActionRecord* record) {
  return RunAction(record, [this] { CloseForm(); });
}

void TPrefForm::CloseForm() {
  Form->Hide();
  if (Handle == 0) return;
  Form->SetParentWindow(0);
  SendDialogRequest(RequestDialogRemove, Handle);
  // Cleared last, since the removal request still has to name the window.
  Handle = 0;
}

}  // namespace host
