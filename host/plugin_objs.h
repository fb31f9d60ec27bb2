#pragma once
// The plugin framework: the plugin object through which the host reaches the
// gateway, its items (preference pages and alerts) and the lists that own them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/plug_in.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace host {

class TPlugin;
class TPIItem;
class TPrefDialog;

// Copies text into a fixed field of size bytes: zeroed first, cut to size - 1.
void CopyToField(std::string_view text, char* field, std::size_t size);

// Zero-terminated texts on the library's heap. DupText(nullptr) is nullptr;
// FreeText releases and empties the holder; ReplaceText is both in one.
char* DupText(const char* text);
void FreeText(char*& holder);
void ReplaceText(char*& holder, const char* text);

// Root of items and pages.
class TManagedItem {
 public:
  TManagedItem() = default;
  virtual ~TManagedItem() = default;
  TManagedItem(const TManagedItem&) = delete;
  TManagedItem& operator=(const TManagedItem&) = delete;

  // Runs while the object is still whole, just before its owning list frees it.
  virtual void BeforeDestruction() {}
};

// A plain list of object references.
class TList {
 public:
  TList() = default;
  virtual ~TList() = default;
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(FList.size()); }
  TManagedItem* Get(std::int32_t index) const;  // std::out_of_range outside the list
  void Put(std::int32_t index, TManagedItem* item);
  std::int32_t Add(TManagedItem* item);
  void Delete(std::int32_t index);  // std::out_of_range outside the list
  virtual void Clear();             // forgets the entries

 protected:
  std::vector<TManagedItem*> FList;
};

// A list that owns its entries and frees them with itself.
class TManagedList : public TList {
 public:
  ~TManagedList() override;
  virtual std::int32_t AssignedCount() const;
  // Frees the entry (if any), then deletes it from the list.
  virtual void DeleteAndFree(std::int32_t index);
  // Frees the entries from the last to the first, then empties the list.
  void Clear() override;
};

class TPIItemsList : public TManagedList {
 public:
  TPIItem* Item(std::int32_t index) const;  // nullptr for an empty entry or another kind
};

class TPrefDialogsList : public TManagedList {
 public:
  TPrefDialog* Page(std::int32_t index) const;  // nullptr for an empty entry or another kind
};

// Identity of the plugin and what the host hands over at "load".
struct TPluginInfo {
  std::string DataDirectory;
  std::string HostText;
  std::string ThirdText;  // never filled
  THostCallback HostCallback = nullptr;
  char Guid[GuidSize] = {};
  char InfoText1[InfoText1Size] = {};
  char InfoText2[InfoText2Size] = {};
  char VersionText[VersionTextSize] = {};
  char InfoText3[InfoText3Size] = {};
};

class TPlugin {
 public:
  TPlugin(const std::string& identifier, const std::string& infoText1, const std::string& versionText,
          const std::string& infoText2, const std::string& infoText3, std::int32_t version);
  virtual ~TPlugin();  // frees the items (last first), then the texts
  TPlugin(const TPlugin&) = delete;
  TPlugin& operator=(const TPlugin&) = delete;

  virtual std::int32_t Load(void* data);
  virtual std::int32_t InitialLoad();
  virtual std::int32_t Start();
  virtual std::int32_t Stop();
  virtual std::int32_t Unload();
  virtual std::int32_t PrefsShow(void* data);
  virtual std::int32_t PrefsAction(void* data);
  virtual std::int32_t OtherEvent(const char* event, void* data);
  virtual std::int32_t HandleAlertEvent(const char* sourceName, std::int32_t first, std::int32_t second,
                                        const char* event, void* data, void* userData);
  virtual std::int32_t HandleEvent(const char* event, void* data);
  virtual bool EnableListRedraw(bool enable);
  virtual std::int32_t HandleBroadcast(std::int32_t first, std::int32_t second, void* data, void* userData);
  virtual std::int32_t AlertCreated(std::int32_t first, std::int32_t second, void* data, void* userData);
  virtual std::int32_t AlertDestroyed(std::int32_t first, std::int32_t second, void* data, void* userData);

  const std::string& GetGuid() const { return GuidText; }

  // A modeless dialog from the library's template, announced with "dialogAdd";
  // 0 (and no request) when the template does not exist.
  platform::HWND AddDialogPage(const char* templateName, platform::HWND parent);
  void RemoveDialogPage(platform::HWND window);
  std::intptr_t RouteDialogMessage(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam);

  // True once "load" has handed over HostCallback: only then are requests made.
  bool HostReady() const { return Info.HostCallback != nullptr; }
  // HostCallback(identifier, request, data); 0 without a request before "load".
  std::int32_t CallHost(const char* request, void* data);

  TPluginInfo Info;
  TPIItemsList Items;
  std::int32_t Version;
  std::string GuidText;
};

// The gateway's plugin object; adds nothing.
class TMyPlugin : public TPlugin {
 public:
  using TPlugin::TPlugin;
};

// An item with the announce and retract protocol.
class TPIItem : public TManagedItem {
 public:
  explicit TPIItem(TPlugin* plugin) : Plugin(plugin) {}

  virtual void Announce() = 0;
  virtual void Retract() = 0;
  virtual void MarkInactive();
  virtual void Refresh();
  void BeforeDestruction() override;  // Retract

  TPlugin* Plugin;
  bool Active = false;
  void* CallbackData = nullptr;

 protected:
  bool HostReady() const { return Plugin != nullptr && Plugin->HostReady(); }
};

// A preference item: a list of pages, the first the main page.
class TPref : public TPIItem {
 public:
  TPref(bool pageFlag, TPlugin* plugin);

  void Announce() override;  // "prefsInitialize"
  void Retract() override;   // nothing
  virtual std::string GetName();
  virtual std::int32_t ShowPage(PrefsShowRecord* record);
  virtual std::intptr_t PageMessage(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam);
  virtual std::int32_t PageAction(PrefsActionRecord* record);
  virtual std::int32_t ApplyAll(PrefsActionRecord* record);
  virtual std::int32_t CancelAll(PrefsActionRecord* record);

  bool PageFlag;
  TPrefDialogsList Pages;
};

// A page shown from a dialog template.
class TPrefDialog : public TManagedItem {
 public:
  // templateName is kept as given and must outlive the page.
  TPrefDialog(const char* name, const std::string& firstText, const std::string& secondText,
              platform::HBITMAP bitmap, const char* templateName, TPlugin* plugin);
  ~TPrefDialog() override;  // releases Name; destroys no window

  virtual std::string GetName();
  virtual void SetName(const char* text);
  virtual std::int32_t HandleShow(PrefsShowRecord* record);
  virtual std::int32_t HandleAction(PrefsActionRecord* record);
  virtual std::intptr_t DialogMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  virtual void AfterCreate();
  virtual std::int32_t Apply(PrefsActionRecord* record);
  virtual std::int32_t Cancel(PrefsActionRecord* record);

  platform::HWND Handle = 0;
  TPlugin* Plugin;
  std::string FirstText;
  std::string SecondText;
  const char* TemplateName;
  platform::HBITMAP Bitmap;
  char* Name = nullptr;

 protected:
  // Offset 8 and the page information of a show.
  void WriteShowRecord(PrefsShowRecord* record);
  void SendDialogRequest(const char* request, platform::HWND window);
  // The action codes of an open page; close ends the page.
  std::int32_t RunAction(PrefsActionRecord* record, const std::function<void()>& close);

 private:
  void CloseDialog();
};

// A page shown from a form of the UI toolkit; owns the form.
class TPrefForm : public TPrefDialog {
 public:
  TPrefForm(const char* name, const std::string& firstText, const std::string& secondText,
            platform::HBITMAP bitmap, platform::TForm* form, TPlugin* plugin);
  ~TPrefForm() override;  // destroys the form

  std::int32_t HandleShow(PrefsShowRecord* record) override;
  std::int32_t HandleAction(PrefsActionRecord* record) override;

  platform::TForm* Form;

 private:
  void CloseForm();
};

// An item that keeps the host's answer to its announcement.
class TAlert : public TPIItem {
 public:
  using TPIItem::TPIItem;
  std::int32_t HostId = 0;
};

class TSystrayAlert : public TAlert {
 public:
  TSystrayAlert(const std::string& alertText, const std::string& secondText, std::int32_t param1,
                std::int32_t param2, std::int32_t param3, TPlugin* plugin);

  void Announce() override;  // "systraySetAlert"
  void Retract() override;   // nothing: an alert is never withdrawn
  virtual std::int32_t OnAlertDestroyed(std::int32_t first, std::int32_t second, void* data, void* userData);
  virtual std::int32_t OnAlertCreated(std::int32_t first, std::int32_t second, void* data, void* userData);

  // Stay in place for the life of the item: the host holds pointers to them.
  std::string AlertText;
  std::string SecondText;
  std::int32_t Param1;
  std::int32_t Param2;
  std::int32_t Param3;
};

class TBroadcastAlert : public TAlert {
 public:
  explicit TBroadcastAlert(TPlugin* plugin) : TAlert(plugin) {}

  void Announce() override;  // "messageBroadcastEnable"
  void Retract() override;   // "messageBroadcastDisable"
  virtual std::int32_t OnBroadcast(std::int32_t first, std::int32_t second, void* data, void* userData);
};

// The one plugin object of the process: set by the start-up, emptied by the
// release. Every export and callback returns 0 at once while it is empty.
extern TPlugin* PluginObject;

// The release: the reference is moved into a holder and emptied, the object is
// destroyed, and the holder is emptied.
void ReleasePluginObject();

// The module whose resources (dialog templates) the pages use: any address
// inside the library names it.
platform::HMODULE LibraryModule();

// The plugin's callbacks, handed to the host inside AlertRecord and BroadcastRecord.
std::int32_t PELMO_CDECL AlertCallback(std::int32_t first, std::int32_t second, const char* event, void* data,
                                       void* userData);
std::int32_t PELMO_CDECL BroadcastCallback(std::int32_t first, std::int32_t second, const char* event,
                                           void* data, void* userData);
// Dialog procedure of dialog-template pages.
std::intptr_t PageDialogProc(platform::HWND window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam);

// A system-tray alert "title - text", added to the items and announced at once.
void RaiseSystrayAlert(const std::string& title, const std::string& text);

}  // namespace host
