// The plugin object: event routing, "load", the exports, the item protocol and
// the lists that own the items.

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "platform/error_box.h"
#include "tests/host/request_recorder.h"

namespace {

using hosttest::TPluginFixture;

// Each handler answers a value of its own, so the result shows which one ran.
class TRoutingPlugin : public host::TPlugin {
 public:
  TRoutingPlugin() : TPlugin(hosttest::TestGuid, "", "", "", "", 1) {}
  std::int32_t Load(void*) override { return Ran("Load", 11); }
  std::int32_t InitialLoad() override { return Ran("InitialLoad", 12); }
  std::int32_t Start() override { return Ran("Start", 13); }
  std::int32_t Stop() override { return Ran("Stop", 14); }
  std::int32_t Unload() override { return Ran("Unload", 15); }
  std::int32_t PrefsShow(void*) override { return Ran("PrefsShow", 16); }
  std::int32_t PrefsAction(void*) override { return Ran("PrefsAction", 17); }
  // OtherEvent answers 0, which an event that reached no handler could also give, so the test
  // reads Handlers as well as the result.
  std::int32_t OtherEvent(const char*, void*) override { return Ran("OtherEvent", 0); }
  std::vector<std::string> Handlers;

 private:
  // Handlers gets one entry per call, so a handler that ran twice would show there though its
  // result looks right.
  std::int32_t Ran(const char* name, std::int32_t result) {
    Handlers.push_back(name);
    return result;
  }
};

TEST(PluginEvents, EachNameReachesItsHandlerExactlyCaseIncluded) {
  struct TCase {
    const char* Event;
    const char* Handler;
    std::int32_t Result;
  };
  // "star" and "starts" lie on either side of "start" and would catch a comparison of prefixes;
  // "Load", "START" and "prefsshow" would catch one that ignores case. A null name has to end in
  // OtherEvent too, without being read as text.
  const TCase cases[] = {
      {"prefsShow", "PrefsShow", 16}, {"prefsAction", "PrefsAction", 17}, {"stop", "Stop", 14},
      {"load", "Load", 11},           {"initialLoad", "InitialLoad", 12}, {"start", "Start", 13},
      {"unload", "Unload", 15},       {"Load", "OtherEvent", 0},          {"START", "OtherEvent", 0},
      {"star", "OtherEvent", 0},      {"starts", "OtherEvent", 0},        {"", "OtherEvent", 0},
      {"prefsshow", "OtherEvent", 0}, {nullptr, "OtherEvent", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Event != nullptr ? c.Event : "(null)");
    // A fresh plugin for each row keeps Handlers down to the one name that this event put there.
    TRoutingPlugin plugin;
    EXPECT_EQ(plugin.HandleEvent(c.Event, nullptr), c.Result);
    EXPECT_EQ(plugin.Handlers, std::vector<std::string>{c.Handler});
  }
}

TEST(PluginLoad, WritesTheFiveFieldsCutAndTakesTheHostTextsAndCallback) {
  // 300 characters are more than InfoText1 holds, so load has to cut the text to 255 and keep room
  // for the terminating zero.
  const std::string longInfo(300, 'i');
  host::TMyPlugin plugin("{GUID}", longInfo, "1.0", "second", "third", 1);
  host::LoadRecord record;
  // With 0x5A in every byte, a byte that load leaves unwritten shows up instead of passing for a
  // zero. The three host members hold garbage as well, so they must be set below before load reads
  // them.
  std::memset(&record, 0x5A, sizeof record);
  const std::string directory = "/home/user/.config/pelmotoc/";
  record.DataDirectory = directory.c_str();
  record.HostText = "host text";
  record.HostCallback = &hosttest::TRequestRecorder::Callback;

  EXPECT_EQ(plugin.HandleEvent("load", &record), 0);

  EXPECT_EQ(std::string(record.InfoText1), std::string(255, 'i'));
  // Starts at the terminator and runs to the end of the field: what follows the text must be zero
  // too, not left over from the fill.
  for (std::size_t i = 255; i < sizeof record.InfoText1; ++i) ASSERT_EQ(record.InfoText1[i], 0) << i;
  EXPECT_STREQ(record.Guid, "{GUID}");
  EXPECT_STREQ(record.VersionText, "1.0");
  EXPECT_STREQ(record.InfoText2, "second");
  EXPECT_STREQ(record.InfoText3, "third");
  // "{GUID}" is far shorter than its field, so a zero in the last byte shows that the tail was
  // cleared and not just terminated.
  EXPECT_EQ(record.Guid[sizeof record.Guid - 1], 0);
  EXPECT_EQ(record.InfoText3[sizeof record.InfoText3 - 1], 0);
  EXPECT_EQ(plugin.Info.DataDirectory, directory);
  EXPECT_EQ(plugin.Info.HostText, "host text");
  EXPECT_EQ(plugin.Info.HostCallback, &hosttest::TRequestRecorder::Callback);
  EXPECT_EQ(plugin.GetGuid(), "{GUID}");

  // The texts are copies: the host's buffers may go.
  record.DataDirectory = "/elsewhere/";
  EXPECT_EQ(plugin.Info.DataDirectory, directory);
  // A second load is accepted and replaces what the first one stored.
  EXPECT_EQ(plugin.HandleEvent("load", &record), 0);
  EXPECT_EQ(plugin.Info.DataDirectory, "/elsewhere/");
}

TEST(PluginLoad, ARecordWithoutTextsOrNoRecordAtAllIsSurvived) {
  host::TMyPlugin plugin("{GUID}", "", "", "", "", 1);
  EXPECT_EQ(plugin.HandleEvent("load", nullptr), 0);
  host::LoadRecord record;
  host::InitRecord(record);
  EXPECT_EQ(plugin.HandleEvent("load", &record), 0);
  EXPECT_EQ(plugin.Info.DataDirectory, "");
  // A load that answers 0 does not by itself make the host ready: this record brought no callback
  // to send requests to.
  EXPECT_FALSE(plugin.HostReady());
}

// An item that counts its announcements; its Retract makes it inactive.
class TCountingItem : public host::TPIItem {
 public:
  explicit TCountingItem(host::TPlugin* plugin) : TPIItem(plugin) {}
  // Active is set before the hook runs, so the hook sees an item already announced, and a nested
  // Announce returns at once instead of recursing.
  void Announce() override {
    if (Active) return;
    Active = true;
    ++Announced;
    // Calling an empty std::function throws, so tests that set no hook depend on this check.
    if (OnAnnounce) OnAnnounce();
  }
  void Retract() override {
    if (!Active) return;
    Active = false;
    ++Retracted;
    if (OnRetract) OnRetract();
  }
  int Announced = 0;
  int Retracted = 0;
  std::function<void()> OnAnnounce;
  std::function<void()> OnRetract;
};

TEST(PluginItems, StartTwiceAnnouncesOnceAndStopThenStartAnnouncesAgain) {
  TPluginFixture fixture;
  // The list takes ownership of what is added, so the raw pointers stay valid for the checks as
  // long as the fixture keeps its plugin.
  auto* first = new TCountingItem(&fixture.Plugin());
  auto* second = new TCountingItem(&fixture.Plugin());
  fixture.Plugin().Items.Add(first);
  fixture.Plugin().Items.Add(nullptr);  // an empty entry is passed over
  fixture.Plugin().Items.Add(second);

  EXPECT_EQ(plugin_main("start", nullptr), 0);
  EXPECT_EQ(plugin_main("start", nullptr), 0);
  EXPECT_EQ(first->Announced, 1);
  EXPECT_EQ(second->Announced, 1);

  EXPECT_EQ(plugin_main("stop", nullptr), 0);
  // The items are inactive by now, so the second stop leaves Retracted at 1.
  EXPECT_EQ(plugin_main("stop", nullptr), 0);
  EXPECT_EQ(first->Retracted, 1);
  EXPECT_FALSE(second->Active);

  plugin_main("start", nullptr);
  EXPECT_EQ(first->Announced, 2);
  EXPECT_EQ(second->Announced, 2);
}

TEST(PluginItems, AnItemAddedWhileStartingWaitsForTheNextStart) {
  TPluginFixture fixture;
  auto* adder = new TCountingItem(&fixture.Plugin());
  TCountingItem* added = nullptr;
  // The hook runs inside plugin_main("start"), so the list grows while it is being walked. The
  // walk must neither trip over that nor go on to the new entry.
  adder->OnAnnounce = [&] {
    added = new TCountingItem(&fixture.Plugin());
    fixture.Plugin().Items.Add(added);
  };
  fixture.Plugin().Items.Add(adder);

  plugin_main("start", nullptr);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->Announced, 0);
  // The adder is still active, so its hook does not run again and no third item appears; the added
  // one goes from 0 to 1.
  plugin_main("start", nullptr);
  EXPECT_EQ(added->Announced, 1);
}

TEST(PluginItems, RefreshRetractsAnActiveItemAndAnnouncesIt) {
  TPluginFixture fixture;
  auto* item = new TCountingItem(&fixture.Plugin());
  fixture.Plugin().Items.Add(item);
  // On an inactive item Retract returns early, so the first Refresh counts one announcement and no
  // retraction; the second adds one of both.
  item->Refresh();
  EXPECT_EQ(item->Announced, 1);
  item->Refresh();
  EXPECT_EQ(item->Retracted, 1);
  EXPECT_EQ(item->Announced, 2);
  item->MarkInactive();
  EXPECT_FALSE(item->Active);
}

TEST(PluginExports, ReachThePluginObjectOnlyWhileItExists) {
  // PluginObject is a global shared by the tests in this program, so a test that left one behind
  // would spoil the checks for the empty state.
  ASSERT_EQ(host::PluginObject, nullptr);
  EXPECT_EQ(plugin_version(), 0);
  EXPECT_EQ(plugin_main("start", nullptr), 0);

  host::PluginObject = new TRoutingPlugin;
  EXPECT_EQ(plugin_version(), 1);
  EXPECT_EQ(plugin_main("start", nullptr), 13);

  host::ReleasePluginObject();
  EXPECT_EQ(host::PluginObject, nullptr);
  EXPECT_EQ(plugin_version(), 0);
  EXPECT_EQ(plugin_main("start", nullptr), 0);
  // The callbacks and the dialog procedure are entry points of their own, so they too must cope
  // with a null PluginObject and answer 0.
  EXPECT_EQ(host::AlertCallback(0, 0, "alert_destroy", nullptr, nullptr), 0);
  EXPECT_EQ(host::BroadcastCallback(0, 0, "message_broadcast", nullptr, nullptr), 0);
  EXPECT_EQ(host::PageDialogProc(1, 0, 0, 0), 0);
}

TEST(PluginExports, AnErrorInAHandlerReachesTheErrorBoxAndTheHostGetsZero) {
  class TFailingPlugin : public host::TPlugin {
   public:
    TFailingPlugin() : TPlugin("", "", "", "", "", 1) {}
    std::int32_t Start() override { throw std::runtime_error("start failed"); }
  };
  std::vector<std::string> boxes;
  // The sink holds boxes by reference, so the old one has to be put back before boxes goes out of
  // scope.
  const auto oldSink = platform::SetErrorSink([&](const std::string& text) { boxes.push_back(text); });
  host::PluginObject = new TFailingPlugin;
  EXPECT_EQ(plugin_main("start", nullptr), 0);
  // Released while the test's sink is still in place, so an error raised during the release would
  // appear in boxes and fail the comparison.
  host::ReleasePluginObject();
  platform::SetErrorSink(oldSink);
  EXPECT_EQ(boxes, std::vector<std::string>{"start failed"});
}

TEST(PluginRelease, TheReferenceIsEmptyWhileTheItemsAreFreedLastFirst) {
  std::vector<std::string> events;
  host::PluginObject = new host::TMyPlugin(hosttest::TestGuid, "", "", "", "", 1);
  for (const char* name : {"first", "second", "third"}) {
    auto* item = new TCountingItem(host::PluginObject);
    // Set by hand in place of a start: Retract returns early on an inactive item, and the hook
    // would stay silent.
    item->Active = true;
    // The hook runs after this loop has ended, so name is captured by value. It is called from
    // TCountingItem's own Retract, so the release must retract an item before destroying it; from
    // a base destructor the virtual call would no longer reach this override.
    item->OnRetract = [&events, name] {
      events.push_back(std::string(name) + (host::PluginObject == nullptr ? " after the reference" : " too early"));
    };
    host::PluginObject->Items.Add(item);
  }
  host::ReleasePluginObject();
  EXPECT_EQ(events, (std::vector<std::string>{"third after the reference", "second after the reference",
                                              "first after the reference"}));
}

TEST(PluginRequests, NothingIsAskedOfTheHostBeforeLoad) {
  TPluginFixture fixture(/*load=*/false);
  auto* pref = new host::TPref(true, &fixture.Plugin());
  pref->Pages.Add(new host::TPrefDialog("Page", "", "", 0, "TEMPLATE", &fixture.Plugin()));
  fixture.Plugin().Items.Add(pref);
  // An alert raised before load is not lost: no request goes out now, but the start after Load()
  // sends one systraySetAlert.
  host::RaiseSystrayAlert("Pelmo-TOC", "before load");
  auto* broadcast = new host::TBroadcastAlert(&fixture.Plugin());
  fixture.Plugin().Items.Add(broadcast);

  plugin_main("start", nullptr);
  EXPECT_FALSE(fixture.Plugin().EnableListRedraw(true));
  EXPECT_TRUE(fixture.Recorder.Requests.empty());
  // An item that could not ask the host must stay inactive, or the later start would take it for
  // announced and skip it.
  EXPECT_FALSE(pref->Active);
  EXPECT_FALSE(broadcast->Active);

  fixture.Load();
  plugin_main("start", nullptr);
  EXPECT_TRUE(pref->Active);
  EXPECT_TRUE(broadcast->Active);
  EXPECT_EQ(fixture.Recorder.Count("prefsInitialize"), 1u);
  EXPECT_EQ(fixture.Recorder.Count("systraySetAlert"), 1u);
  EXPECT_EQ(fixture.Recorder.Count("messageBroadcastEnable"), 1u);
  for (const auto& request : fixture.Recorder.Requests) EXPECT_EQ(request.Identifier, hosttest::TestGuid);
}

TEST(PluginRequests, ListRedrawPassesItsValueInThePointersPlace) {
  TPluginFixture fixture;
  EXPECT_TRUE(fixture.Plugin().EnableListRedraw(false));
  EXPECT_TRUE(fixture.Plugin().EnableListRedraw(true));
  // An answer of 1 from the host counts as a refusal, so EnableListRedraw returns false though the
  // request was sent and recorded.
  fixture.Recorder.Answers["listSuppressRedraw"] = 1;
  EXPECT_FALSE(fixture.Plugin().EnableListRedraw(true));
  ASSERT_EQ(fixture.Recorder.Requests.size(), 3u);
  // The request says "suppress" while the method says "enable", so the value is turned round:
  // false travels as 1, true as a null pointer.
  EXPECT_EQ(fixture.Recorder.Requests[0].Data, reinterpret_cast<void*>(1));
  EXPECT_EQ(fixture.Recorder.Requests[1].Data, nullptr);
}

class TNamedItem : public host::TManagedItem {
 public:
  // The log is held by reference and written by the destructor, so it must outlive the list that
  // owns the item.
  TNamedItem(std::vector<std::string>& log, std::string name) : FLog(log), FName(std::move(name)) {}
  ~TNamedItem() override { FLog.push_back("free " + FName); }

 private:
  std::vector<std::string>& FLog;
  std::string FName;
};

TEST(ManagedList, OwnsItsEntriesAndFreesThemLastFirst) {
  std::vector<std::string> log;
  {
    host::TManagedList list;
    list.Add(new TNamedItem(log, "a"));
    list.Add(nullptr);
    list.Add(new TNamedItem(log, "b"));
    list.Add(new TNamedItem(log, "c"));
    // Count includes the empty entry and AssignedCount leaves it out: a, null, b, c give 4 and 3.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.AssignedCount(), 3);

    // Indexes count empty entries too, so 2 is b. What remains is a, null, c.
    list.DeleteAndFree(2);
    EXPECT_EQ(log, std::vector<std::string>{"free b"});
    EXPECT_EQ(list.Count(), 3);
    list.DeleteAndFree(1);  // the empty entry: nothing to free, the entry goes
    EXPECT_EQ(list.Count(), 2);
    // With a and c left the valid indexes are 0 and 1. An index out of range throws and leaves the
    // list as it was.
    EXPECT_THROW(list.DeleteAndFree(2), std::out_of_range);
    EXPECT_THROW(list.DeleteAndFree(-1), std::out_of_range);
    EXPECT_EQ(list.Count(), 2);
  }
  // The end of the block destroys the list, which frees c before a.
  EXPECT_EQ(log, (std::vector<std::string>{"free b", "free c", "free a"}));
}

TEST(TextFields, CopyToFieldZeroesTheFieldAndCutsToOneLessThanItsSize) {
  struct TCase {
    std::string Text;
    std::string Expected;
  };
  // The field has 8 bytes: seven letters just fit, and "abcdefgh" loses its h to the terminator.
  const TCase cases[] = {
      {"", ""}, {"abc", "abc"}, {"abcdefg", "abcdefg"}, {"abcdefgh", "abcdefg"}, {"abcdefghijk", "abcdefg"}};
  for (const TCase& c : cases) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    host::CopyToField(c.Text, field, sizeof field);
    EXPECT_EQ(std::string(field), c.Expected);
    for (std::size_t i = c.Expected.size(); i < sizeof field; ++i) EXPECT_EQ(field[i], 0) << c.Text << " " << i;
  }
  char untouched = 'x';
  // With size 0 there is no room even for the terminator, so nothing may be written.
  host::CopyToField("abc", &untouched, 0);
  EXPECT_EQ(untouched, 'x');
}

TEST(TextFields, DupFreeAndReplaceText) {
  EXPECT_EQ(host::DupText(nullptr), nullptr);
  char* holder = host::DupText("first");
  EXPECT_STREQ(holder, "first");
  host::ReplaceText(holder, "second");
  EXPECT_STREQ(holder, "second");
  // The source is the very buffer being replaced, so freeing it before the copy is made would read
  // freed memory.
  host::ReplaceText(holder, holder);  // its own text
  EXPECT_STREQ(holder, "second");
  host::FreeText(holder);
  EXPECT_EQ(holder, nullptr);
  // FreeText leaves the holder null, which makes freeing it a second time harmless.
  host::FreeText(holder);
  host::ReplaceText(holder, nullptr);
  EXPECT_EQ(holder, nullptr);
}

}  // namespace
