// The preference item: registers its pages with the host and routes the host's
// show, action and dialog messages to them.

#include "host/plugin_objs.h"
#include "host/same_name.h"
#include "host/sub_page_nodes.h"

namespace host {

TPref::TPref(bool pageFlag, TPlugin* plugin) : TPIItem(plugin), PageFlag(pageFlag) {}

void TPref::Announce() {
  // Nothing is asked of the host before "load" has handed over its callback.
  if (Active || Pages.Count() == 0 || !HostReady()) return;
  PrefsInitRecord record;
  InitRecord(record);
  record.PageFlag = PageFlag ? 1 : 0;
  TPrefDialog* mainPage = Pages.Page(0);
  record.MainPageName = mainPage != nullptr ? mainPage->Name : nullptr;
  // Built from the last page backwards, so the list runs in page order.
  SubPageNode* next = nullptr;
  for (std::int32_t i = Pages.Count() - 1; i >= 1; --i) {
    SubPageNode* node = NewSubPageNode();
    TPrefDialog* page = Pages.Page(i);
    node->Name = page != nullptr ? page->Name : nullptr;
    node->Next = next;
    next = node;
  }
  record.FirstSubPage = next;
  Active = Plugin->CallHost(RequestPrefsInitialize, &record) == 0;
}

// The page stays registered for the life of the plugin object.
void TPref::Retract() {}

std::string TPref::GetName() {
  if (Pages.Count() == 0) return "";
  TPrefDialog* mainPage = Pages.Page(0);
  return mainPage != nullptr ? mainPage->GetName() : "";
}

std::int32_t TPref::ShowPage(PrefsShowRecord* record) {
  if (record == nullptr || Pages.Count() == 0) return 0;
  TPrefDialog* mainPage = Pages.Page(0);
  if (mainPage == nullptr || !SameName(mainPage->Name, record->PageName)) return 0;
  if (record->SubPageName == nullptr) return mainPage->HandleShow(record);
  for (std::int32_t i = 1; i < Pages.Count(); ++i) {
    TPrefDialog* page = Pages.Page(i);
    if (page != nullptr && SameName(page->Name, record->SubPageName)) return page->HandleShow(record);
  }
  return 0;
}

std::intptr_t TPref::PageMessage(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
  // A closed page has no window: window 0 is nobody's.
  if (window == 0) return 0;
  for (std::int32_t i = 0; i < Pages.Count(); ++i) {
    TPrefDialog* page = Pages.Page(i);
    if (page != nullptr && page->Handle == window) return page->DialogMessage(message, wParam, lParam);
  }
  return 0;
}

std::int32_t TPref::PageAction(PrefsActionRecord* record) {
  std::int32_t result = 0;
  const std::int32_t count = Pages.Count();
  for (std::int32_t i = 0; i < count && i < Pages.Count(); ++i) {
    if (TPrefDialog* page = Pages.Page(i)) result = page->HandleAction(record);
  }
  return result;
}

std::int32_t TPref::ApplyAll(PrefsActionRecord* record) {
  std::int32_t result = 0;
  for (std::int32_t i = 0; i < Pages.Count(); ++i) {
    if (TPrefDialog* page = Pages.Page(i)) result = page->Apply(record);
  }
  return result;
}

std::int32_t TPref::CancelAll(PrefsActionRecord* record) {
  std::int32_t result = 0;
  for (std::int32_t i = 0; i < Pages.Count(); ++i) {
    if (TPrefDialog* page = Pages.Page(i)) result = page->Cancel(record);
  }
  return result;
}

}  // namespace host
