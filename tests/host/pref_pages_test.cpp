// Preference pages: registration with "prefsInitialize", the show, hide and
// action protocol of form pages and dialog pages, and the routing of names.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "platform/controls.h"
#include "platform/message_loop.h"
#include "platform/window.h"
#include "tests/host/request_recorder.h"

namespace {

using hosttest::TPluginFixture;

// An arbitrary non-zero handle. No test draws it; it is only compared with what a show writes into
// PageInfo.Bitmap.
constexpr platform::HBITMAP PageBitmap = 0x1234;

// A form page that counts its calls. Apply and Cancel return 5 and 6, different from each other
// and from the 0 of an action nobody took, so the result of plugin_main tells which override ran.
class TCountingForm : public host::TPrefForm {
 public:
  TCountingForm(const char* name, const std::string& first, const std::string& second, host::TPlugin* plugin)
      : TPrefForm(name, first, second, PageBitmap, new platform::TForm(nullptr), plugin) {}
  std::int32_t Apply(host::PrefsActionRecord*) override {
    ++Applied;
    return 5;
  }
  std::int32_t Cancel(host::PrefsActionRecord*) override {
    ++Cancelled;
    return 6;
  }
  // Runs once for each opening, not for each show: the count is 1 after the first show, stays
  // there through a repeated show, and reaches 2 only when the page is shown again after a close.
  void AfterCreate() override { ++Created; }
  int Applied = 0;
  int Cancelled = 0;
  int Created = 0;
};

// A dialog page whose reply depends on the message's argument: 0x0400 with wParam 41 gives 42. A
// reply of 42 therefore shows that the argument went in and the result came back; other messages
// give 0.
class TMessageDialog : public host::TPrefDialog {
 public:
  TMessageDialog(const char* name, const char* templateName, host::TPlugin* plugin)
      : TPrefDialog(name, "dialog", "", 0, templateName, plugin) {}
  std::intptr_t DialogMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t) override {
    return message == 0x0400 ? static_cast<std::intptr_t>(wParam) + 1 : 0;
  }
};

// Builds a request for "prefsShow". InitRecord must come first, because it zeroes the whole record
// and would wipe the fields set here. The names are stored as bare pointers, so the caller's
// strings must outlive the record.
host::PrefsShowRecord ShowRecord(std::int32_t show, const char* name, const char* subPage, platform::HWND window,
                                 std::int32_t x = 0, std::int32_t y = 0) {
  host::PrefsShowRecord record;
  host::InitRecord(record);
  record.Show = show;
  record.PageName = name;
  record.SubPageName = subPage;
  record.Window = window;
  record.X = x;
  record.Y = y;
  return record;
}

// Sends an action as the host does. The record names no page, so the page that is open takes it.
// In these tests 0 cancels and closes, 1 applies and stays open, 2 applies and closes.
std::int32_t Action(std::int32_t code) {
  host::PrefsActionRecord record;
  host::InitRecord(record);
  record.Action = code;
  return plugin_main("prefsAction", &record);
}

// Puts one preference item with a single main page into a loaded plugin, next to two windows that
// play the host. Nothing is registered until a test sends "start", so tests can still add pages or
// change answers first.
class PrefPages : public ::testing::Test {
 protected:
  PrefPages() {
    // The flag travels to the host as PageFlag: true arrives as 1, and a test that sets it to
    // false sees 0.
    Pref = new host::TPref(true, &Fixture.Plugin());
    Page = new TCountingForm("Settings", "PelmoTOC", "Version 1.0]", &Fixture.Plugin());
    Pref->Pages.Add(Page);
    Fixture.Plugin().Items.Add(Pref);
    HostWindow = platform::CreateWindowHandle(0);
    OtherWindow = platform::CreateWindowHandle(0);
    // By the Win32 rule a window counts as visible only while its parents are. With both host
    // windows shown, the visibility checks depend on the page alone.
    platform::ShowWindow(HostWindow, platform::SW_SHOW);
    platform::ShowWindow(OtherWindow, platform::SW_SHOW);
  }
  // The body runs before the members are destroyed, so both windows are gone before Fixture
  // releases the plugin object.
  ~PrefPages() override {
    platform::DestroyWindow(HostWindow);
    platform::DestroyWindow(OtherWindow);
  }

  // Rebuilds LastShow from zero on each call, so page texts found in it afterwards were written by
  // this very show and not left from an earlier one.
  std::int32_t Show(platform::HWND window, std::int32_t x, std::int32_t y) {
    LastShow = ShowRecord(1, "Settings", nullptr, window, x, y);
    return plugin_main("prefsShow", &LastShow);
  }
  // The same request with Show at 0. It uses a record of its own, so LastShow keeps what the last
  // show wrote.
  std::int32_t Hide() {
    host::PrefsShowRecord record = ShowRecord(0, "Settings", nullptr, HostWindow);
    return plugin_main("prefsShow", &record);
  }
  platform::TForm& Form() { return *Page->Form; }

  TPluginFixture Fixture;
  host::TPref* Pref;
  TCountingForm* Page;
  platform::HWND HostWindow;
  platform::HWND OtherWindow;
  host::PrefsShowRecord LastShow{};
};

TEST_F(PrefPages, OnePageRegistersWithoutSubPageNodes) {
  plugin_main("start", nullptr);
  // An ASSERT, because Last returns a zeroed record when no such request was recorded, and the
  // checks below would then mislead.
  ASSERT_EQ(Fixture.Recorder.Count("prefsInitialize"), 1u);
  const auto record = Fixture.Recorder.Last<host::PrefsInitRecord>("prefsInitialize");
  EXPECT_EQ(record.Size, static_cast<std::int32_t>(sizeof(host::PrefsInitRecord)));
  EXPECT_EQ(record.PageFlag, 1);
  EXPECT_EQ(record.MainPageName, Page->Name);
  EXPECT_EQ(record.FirstSubPage, nullptr);
  EXPECT_TRUE(Pref->Active);

  // Its Retract does nothing: the page stays registered across stop and start.
  plugin_main("stop", nullptr);
  plugin_main("start", nullptr);
  // A page that is already active is not registered again. Compare the refused registration below,
  // where Active stays false and the next start asks a second time.
  EXPECT_EQ(Fixture.Recorder.Count("prefsInitialize"), 1u);
  EXPECT_TRUE(Pref->Active);
}

TEST_F(PrefPages, ThreePagesListTheSecondAndThirdInOrder) {
  Pref->Pages.Add(new host::TPrefDialog("Second", "", "", 0, "T2", &Fixture.Plugin()));
  Pref->Pages.Add(new host::TPrefDialog("Third", "", "", 0, "T3", &Fixture.Plugin()));
  Pref->PageFlag = false;
  std::vector<std::string> names;
  std::vector<std::int32_t> sizes;
  // The nodes are read while the request is in progress, as the host reads them.
  Fixture.Recorder.During = [&](const std::string& request, void* data) {
    if (request != "prefsInitialize") return;
    const auto* record = static_cast<const host::PrefsInitRecord*>(data);
    names.push_back(record->MainPageName);
    for (const host::SubPageNode* node = record->FirstSubPage; node != nullptr; node = node->Next) {
      names.push_back(node->Name);
      sizes.push_back(node->Size);
    }
  };
  plugin_main("start", nullptr);
  EXPECT_EQ(Fixture.Recorder.Last<host::PrefsInitRecord>("prefsInitialize").PageFlag, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Settings", "Second", "Third"}));
  const auto nodeSize = static_cast<std::int32_t>(sizeof(host::SubPageNode));  // 12 on a 32-bit build
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{nodeSize, nodeSize}));
}

TEST_F(PrefPages, ARefusedRegistrationKeepsThePageClosedUntilALaterStartSucceeds) {
  // Any answer set here replaces the recorder's default of 0, which means success; 1 makes the
  // host refuse.
  Fixture.Recorder.Answers["prefsInitialize"] = 1;
  plugin_main("start", nullptr);
  EXPECT_FALSE(Pref->Active);
  EXPECT_EQ(Show(HostWindow, 0, 0), 0);
  EXPECT_EQ(Action(1), 0);
  // A successful show returns 0 as well, so the result alone proves nothing. The missing
  // "dialogAdd" is what shows that the page stayed closed.
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 0u);
  EXPECT_EQ(Page->Applied, 0);

  Fixture.Recorder.Answers.clear();
  plugin_main("start", nullptr);
  EXPECT_TRUE(Pref->Active);
  EXPECT_EQ(Fixture.Recorder.Count("prefsInitialize"), 2u);
  Show(HostWindow, 0, 0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
}

TEST_F(PrefPages, ShowShowHideShowAndTheThreeActions) {
  plugin_main("start", nullptr);

  // Show: "dialogAdd" with the form's window, moved without a change of size.
  Form().SetBounds(0, 0, 388, 406);
  EXPECT_EQ(Show(HostWindow, 10, 20), 0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
  const auto added = Fixture.Recorder.Last<host::DialogRecord>("dialogAdd");
  EXPECT_EQ(added.Size, static_cast<std::int32_t>(sizeof(host::DialogRecord)));
  EXPECT_EQ(added.Window, Form().Handle());
  // Handle marks the page as open: it is set by the first show, survives hiding, and returns to 0
  // only when an action closes the page.
  EXPECT_EQ(Page->Handle, Form().Handle());
  EXPECT_EQ(Page->Created, 1);
  EXPECT_EQ(Form().Left(), 10);
  EXPECT_EQ(Form().Top(), 20);
  EXPECT_EQ(Form().Width(), 388);
  EXPECT_EQ(Form().ParentWindow(), HostWindow);
  EXPECT_TRUE(Form().Visible());
  EXPECT_EQ(LastShow.PageName, Page->Name);
  EXPECT_EQ(LastShow.PageInfo.Size, static_cast<std::int32_t>(sizeof(host::PageInfoRecord)));
  EXPECT_STREQ(LastShow.PageInfo.FirstText, "PelmoTOC");
  EXPECT_STREQ(LastShow.PageInfo.SecondText, "Version 1.0]");
  EXPECT_EQ(LastShow.PageInfo.Bitmap, PageBitmap);

  // Again: no second "dialogAdd", no move, but the record is written again.
  EXPECT_EQ(Show(HostWindow, 50, 60), 0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
  // The request asked for 50, 60. A position is taken only when the page opens, so the form stays
  // at 10, 20.
  EXPECT_EQ(Form().Left(), 10);
  EXPECT_EQ(LastShow.PageName, Page->Name);
  EXPECT_STREQ(LastShow.PageInfo.FirstText, "PelmoTOC");

  // Hide, then show in another window: the old position, the new window.
  EXPECT_EQ(Hide(), 0);
  EXPECT_FALSE(Form().Visible());
  EXPECT_EQ(Form().ParentWindow(), 0u);
  // Hidden is not closed. Because the handle is kept, the next show sends no "dialogAdd" and
  // ignores its new position.
  EXPECT_NE(Page->Handle, 0u);
  Show(OtherWindow, 70, 80);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
  EXPECT_EQ(Form().ParentWindow(), OtherWindow);
  EXPECT_EQ(Form().Left(), 10);
  EXPECT_EQ(Form().Top(), 20);
  EXPECT_TRUE(Form().Visible());

  // Apply keeps the page open.
  EXPECT_EQ(Action(1), 5);
  EXPECT_EQ(Page->Applied, 1);
  EXPECT_EQ(Fixture.Recorder.Count("dialogRemove"), 0u);
  EXPECT_TRUE(Form().Visible());

  // Cancel closes it: "dialogRemove" with the window, out of the host's window.
  const platform::HWND window = Page->Handle;
  // The handle was saved above because closing resets Page->Handle to 0, and the "dialogRemove"
  // record must be compared with the old value.
  EXPECT_EQ(Action(0), 6);
  EXPECT_EQ(Page->Cancelled, 1);
  EXPECT_EQ(Fixture.Recorder.Count("dialogRemove"), 1u);
  EXPECT_EQ(Fixture.Recorder.Last<host::DialogRecord>("dialogRemove").Window, window);
  EXPECT_EQ(Page->Handle, 0u);
  EXPECT_FALSE(Form().Visible());
  EXPECT_EQ(Form().ParentWindow(), 0u);

  // A closed page takes no action.
  EXPECT_EQ(Action(2), 0);
  // An open page would answer 6 here; 0 means that Cancel was not called.
  EXPECT_EQ(Action(0), 0);
  EXPECT_EQ(Page->Applied, 1);

  // The next show starts afresh: "dialogAdd" and the new position.
  Show(HostWindow, 30, 40);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 2u);
  EXPECT_EQ(Page->Created, 2);
  EXPECT_EQ(Form().Left(), 30);
  EXPECT_EQ(Form().Top(), 40);

  // An unknown code reaches neither override and leaves the page open, as the 5 from the next
  // action shows.
  EXPECT_EQ(Action(7), 0);
  EXPECT_EQ(Page->Applied, 1);
  EXPECT_EQ(Action(2), 5);
  EXPECT_EQ(Page->Applied, 2);
  EXPECT_EQ(Fixture.Recorder.Count("dialogRemove"), 2u);
  EXPECT_EQ(Page->Handle, 0u);
}

// Hiding and closing the page dispatch nothing: a call posted before them
// runs afterwards, from the loop, and the form is out of the host's window at once.
TEST_F(PrefPages, HidingAndClosingRunNoOtherHandler) {
  plugin_main("start", nullptr);
  Show(HostWindow, 0, 0);
  bool ran = false;
  // The call waits in the queue until messages are processed. If Show, Hide or the closing action
  // ran the message loop, ran would turn true too early. It is captured by reference, so the loop
  // must run before the test returns.
  platform::PostCall([&] { ran = true; });
  Hide();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(Form().Visible());
  EXPECT_EQ(Form().ParentWindow(), 0u);

  Show(HostWindow, 0, 0);
  Action(0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(Form().Visible());
  EXPECT_EQ(Form().ParentWindow(), 0u);
  // The one removal belongs to the close; hiding sent none.
  EXPECT_EQ(Fixture.Recorder.Count("dialogRemove"), 1u);
  EXPECT_EQ(Page->Handle, 0u);
  platform::ProcessMessages();
  EXPECT_TRUE(ran);
}

TEST_F(PrefPages, OnlyTheExactNameOfTheMainPageShowsIt) {
  plugin_main("start", nullptr);
  struct TCase {
    const char* Name;
    const char* SubPage;
  };
  // Case, a shortened name and an empty or null name are all refused. An empty sub-page name is
  // not the same as null: only null asks for the main page.
  const TCase refused[] = {{"settings", nullptr}, {"SETTINGS", nullptr}, {"Settings", ""},  {"Settings", "Sub"},
                           {"Setting", nullptr},  {"", nullptr},         {nullptr, nullptr}};
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name != nullptr ? c.Name : "(null)");
    host::PrefsShowRecord record = ShowRecord(1, c.Name, c.SubPage, HostWindow);
    EXPECT_EQ(plugin_main("prefsShow", &record), 0);
    // Compares pointers: a refused show leaves the caller's own name in the record, while an
    // accepted one replaces it with the page's.
    EXPECT_EQ(record.PageName, c.Name);
  }
  EXPECT_EQ(plugin_main("prefsShow", nullptr), 0);
  EXPECT_EQ(plugin_main("prefsAction", nullptr), 0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 0u);
  EXPECT_FALSE(Form().Visible());
}

TEST_F(PrefPages, LongPageTextsArriveCutToTheirFields) {
  Page->FirstText = std::string(200, 'f');
  Page->SecondText = std::string(2000, 's');
  plugin_main("start", nullptr);
  Show(HostWindow, 0, 0);
  // The fields hold 128 and 1024 bytes with the closing zero, so 200 characters are cut to 127 and
  // 2000 to 1023.
  EXPECT_EQ(std::string(LastShow.PageInfo.FirstText), std::string(127, 'f'));
  EXPECT_EQ(std::string(LastShow.PageInfo.SecondText), std::string(1023, 's'));
}

TEST_F(PrefPages, ADialogSubPageIsMadeFromItsTemplateAndGetsItsMessages) {
  platform::RegisterDialogTemplate(host::LibraryModule(), "ADVANCED", 200, 100);
  auto* dialog = new TMessageDialog("Advanced", "ADVANCED", &Fixture.Plugin());
  Pref->Pages.Add(dialog);
  // Registered like any page although its template does not exist; that matters only when it is
  // shown.
  Pref->Pages.Add(new TMessageDialog("Missing", "NO SUCH TEMPLATE", &Fixture.Plugin()));
  plugin_main("start", nullptr);

  host::PrefsShowRecord record = ShowRecord(1, "Settings", "Advanced", HostWindow, 5, 7);
  EXPECT_EQ(plugin_main("prefsShow", &record), 0);
  ASSERT_NE(dialog->Handle, 0u);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
  EXPECT_EQ(Fixture.Recorder.Last<host::DialogRecord>("dialogAdd").Window, dialog->Handle);
  EXPECT_EQ(record.PageName, dialog->Name);
  EXPECT_STREQ(record.PageInfo.FirstText, "dialog");
  EXPECT_EQ(platform::GetParent(dialog->Handle), HostWindow);
  EXPECT_TRUE(platform::IsWindowVisible(dialog->Handle));
  EXPECT_EQ(platform::GetWindowRect(dialog->Handle).Left, 5);
  EXPECT_EQ(platform::GetWindowRect(dialog->Handle).Top, 7);
  EXPECT_FALSE(Form().Visible());

  // The dialog procedure reaches the page of that window, and only it.
  EXPECT_EQ(platform::SendMessage(dialog->Handle, 0x0400, 41, 0), 42);
  // No page has window 0, so the answer is 0 and not the 42 that the dialog would give.
  EXPECT_EQ(Fixture.Plugin().RouteDialogMessage(0, 0x0400, 41, 0), 0);

  // Hiding keeps it in the host's window.
  record = ShowRecord(0, "Settings", "Advanced", HostWindow);
  plugin_main("prefsShow", &record);
  EXPECT_FALSE(platform::IsWindowVisible(dialog->Handle));
  // A form page differs here: hiding it clears its parent window.
  EXPECT_EQ(platform::GetParent(dialog->Handle), HostWindow);

  // Closing removes and destroys the window.
  const platform::HWND window = dialog->Handle;
  // The dialog is hidden but still open, so the action still reaches it.
  Action(0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogRemove"), 1u);
  EXPECT_EQ(Fixture.Recorder.Last<host::DialogRecord>("dialogRemove").Window, window);
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_EQ(dialog->Handle, 0u);

  // Without its template a page has nothing to show and asks nothing.
  record = ShowRecord(1, "Settings", "Missing", HostWindow);
  EXPECT_EQ(plugin_main("prefsShow", &record), 0);
  EXPECT_EQ(Fixture.Recorder.Count("dialogAdd"), 1u);
}

TEST_F(PrefPages, NamesAreTheirOwnCopies) {
  char name[] = "Settings";
  auto* page = new host::TPrefDialog(name, "", "", 0, nullptr, &Fixture.Plugin());
  Pref->Pages.Add(page);
  name[0] = 'X';
  EXPECT_EQ(page->GetName(), "Settings");
  page->SetName("Renamed");
  EXPECT_EQ(page->GetName(), "Renamed");
  // The item takes its name from its first page, so renaming the second changes nothing here.
  // Without pages the name is empty and a show returns 0.
  EXPECT_EQ(Pref->GetName(), "Settings");
  host::TPref empty(true, &Fixture.Plugin());
  EXPECT_EQ(empty.GetName(), "");
  EXPECT_EQ(empty.ShowPage(&LastShow), 0);
}

}  // namespace
