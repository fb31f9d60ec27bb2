// System-tray alerts and broadcast registrations: the records the host gets,
// and which of the host's callbacks reach which item.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plug_in.h"
#include "host/plugin_objs.h"
#include "tests/host/request_recorder.h"

namespace {

using hosttest::TPluginFixture;

host::TSystrayAlert* AlertAt(std::int32_t index) {
  return dynamic_cast<host::TSystrayAlert*>(host::PluginObject->Items.Item(index));
}

TEST(SystrayAlert, RaisingMakesOneAnnouncedItemWithTheHostsRecord) {
  TPluginFixture fixture;
  bool activeDuringRequest = false;
  fixture.Recorder.During = [&](const std::string& request, void* data) {
    if (request != "systraySetAlert") return;
    auto* record = static_cast<host::AlertRecord*>(data);
    activeDuringRequest = static_cast<host::TSystrayAlert*>(record->CallbackData)->Active;
  };
  fixture.Recorder.Answers["systraySetAlert"] = 77;

  host::RaiseSystrayAlert("Pelmo-TOC", "Connected to AIM as someone");

  ASSERT_EQ(fixture.Plugin().Items.Count(), 1);
  host::TSystrayAlert* alert = AlertAt(0);
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(alert->Active);
  EXPECT_TRUE(activeDuringRequest);
  EXPECT_EQ(alert->HostId, 77);
  ASSERT_EQ(fixture.Recorder.Count("systraySetAlert"), 1u);
  const auto record = fixture.Recorder.Last<host::AlertRecord>("systraySetAlert");
  EXPECT_EQ(record.Size, static_cast<std::int32_t>(sizeof(host::AlertRecord)));
  EXPECT_STREQ(record.AlertText, "Pelmo-TOC - Connected to AIM as someone");
  ASSERT_NE(record.SecondText, nullptr);
  EXPECT_STREQ(record.SecondText, "");
  EXPECT_EQ(record.Param1, 1);
  EXPECT_EQ(record.Param2, 0);
  EXPECT_EQ(record.Param3, 0);
  EXPECT_EQ(record.Callback, &host::AlertCallback);
  EXPECT_EQ(record.CallbackData, alert);
  // The texts stay where the record points for the life of the item.
  EXPECT_EQ(record.AlertText, alert->AlertText.c_str());
}

TEST(SystrayAlert, TenTopicsMakeTenItemsEachAnnouncedOnce) {
  TPluginFixture fixture;
  for (int i = 0; i < 10; ++i) host::RaiseSystrayAlert("Pelmo-TOC", "topic " + std::to_string(i));
  EXPECT_EQ(fixture.Plugin().Items.Count(), 10);
  EXPECT_EQ(fixture.Recorder.Count("systraySetAlert"), 10u);
  plugin_main("start", nullptr);
  EXPECT_EQ(fixture.Recorder.Count("systraySetAlert"), 10u);
}

TEST(SystrayAlert, AlertDestroyMatchesUserDataAndSecondText) {
  struct TCase {
    const char* Name;
    const char* Event;
    const char* Data;
    bool OtherUserData;
    bool Inactive;
  };
  const TCase cases[] = {
      {"no data", "alert_destroy", nullptr, false, true},
      {"empty text", "alert_destroy", "", false, true},
      {"another text", "alert_destroy", "x", false, false},
      {"another alert", "alert_destroy", nullptr, true, false},
      {"create", "alert_create", nullptr, false, false},
      {"other case", "Alert_Destroy", nullptr, false, false},
      {"unknown event", "alert_gone", nullptr, false, false},
      {"no event", nullptr, nullptr, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPluginFixture fixture;
    host::RaiseSystrayAlert("Pelmo-TOC", "first");
    host::RaiseSystrayAlert("Pelmo-TOC", "second");
    host::TSystrayAlert* first = AlertAt(0);
    host::TSystrayAlert* second = AlertAt(1);
    void* userData = c.OtherUserData ? static_cast<void*>(&fixture) : first;
    EXPECT_EQ(host::AlertCallback(3, 4, c.Event, const_cast<char*>(c.Data), userData), 0);
    EXPECT_EQ(first->Active, !c.Inactive);
    EXPECT_TRUE(second->Active);
  }
}

TEST(SystrayAlert, OnlyTheSystraySourceIsHandled) {
  TPluginFixture fixture;
  host::RaiseSystrayAlert("Pelmo-TOC", "topic");
  host::TSystrayAlert* alert = AlertAt(0);
  EXPECT_EQ(fixture.Plugin().HandleAlertEvent("tray", 0, 0, "alert_destroy", nullptr, alert), 0);
  EXPECT_EQ(fixture.Plugin().HandleAlertEvent(nullptr, 0, 0, "alert_destroy", nullptr, alert), 0);
  EXPECT_TRUE(alert->Active);
  fixture.Plugin().HandleAlertEvent("systray", 0, 0, "alert_destroy", nullptr, alert);
  EXPECT_FALSE(alert->Active);
}

TEST(SystrayAlert, ADestroyedAlertIsShownAgainByStopAndStartWithTheSameRecord) {
  TPluginFixture fixture;
  host::RaiseSystrayAlert("Pelmo-TOC", "topic");
  host::TSystrayAlert* alert = AlertAt(0);
  const std::string before = fixture.Recorder.Requests.back().Bytes;

  plugin_main("stop", nullptr);  // Retract does nothing
  EXPECT_TRUE(alert->Active);
  host::AlertCallback(0, 0, "alert_destroy", nullptr, alert);
  plugin_main("stop", nullptr);
  plugin_main("start", nullptr);
  EXPECT_TRUE(alert->Active);
  ASSERT_EQ(fixture.Recorder.Count("systraySetAlert"), 2u);
  EXPECT_EQ(fixture.Recorder.Requests.back().Bytes, before);
}

TEST(SystrayAlert, ARefusalIsStoredOnly) {
  TPluginFixture fixture;
  fixture.Recorder.Answers["systraySetAlert"] = -5;
  host::RaiseSystrayAlert("Pelmo-TOC", "topic");
  EXPECT_EQ(AlertAt(0)->HostId, -5);
  EXPECT_TRUE(AlertAt(0)->Active);
}

TEST(BroadcastAlert, RegistersAtStartAndUnregistersAtStopAndAtRelease) {
  TPluginFixture fixture;
  auto* broadcast = new host::TBroadcastAlert(&fixture.Plugin());
  EXPECT_EQ(broadcast->HostId, 0);
  EXPECT_EQ(broadcast->CallbackData, nullptr);
  fixture.Plugin().Items.Add(broadcast);
  fixture.Recorder.Answers["messageBroadcastEnable"] = 9;

  plugin_main("start", nullptr);
  plugin_main("start", nullptr);
  ASSERT_EQ(fixture.Recorder.Count("messageBroadcastEnable"), 1u);
  const auto enable = fixture.Recorder.Last<host::BroadcastRecord>("messageBroadcastEnable");
  EXPECT_EQ(enable.Size, static_cast<std::int32_t>(sizeof(host::BroadcastRecord)));
  EXPECT_EQ(enable.HostId, 0);
  EXPECT_EQ(enable.Callback, &host::BroadcastCallback);
  EXPECT_EQ(broadcast->HostId, 9);

  plugin_main("stop", nullptr);
  plugin_main("stop", nullptr);
  ASSERT_EQ(fixture.Recorder.Count("messageBroadcastDisable"), 1u);
  const auto disable = fixture.Recorder.Last<host::BroadcastRecord>("messageBroadcastDisable");
  EXPECT_EQ(disable.HostId, 9);
  EXPECT_EQ(disable.Callback, nullptr);
  EXPECT_EQ(disable.CallbackData, nullptr);

  plugin_main("start", nullptr);
  host::ReleasePluginObject();  // the release retracts it
  EXPECT_EQ(fixture.Recorder.Count("messageBroadcastDisable"), 2u);
}

TEST(BroadcastAlert, OnlyMessageBroadcastReachesTheHooksAndTheAnswerIsAlwaysZero) {
  class TCountingBroadcast : public host::TBroadcastAlert {
   public:
    using TBroadcastAlert::TBroadcastAlert;
    std::int32_t OnBroadcast(std::int32_t first, std::int32_t, void* data, void*) override {
      Seen.push_back(first);
      LastData = data;
      return 3;
    }
    std::vector<std::int32_t> Seen;
    void* LastData = nullptr;
  };
  TPluginFixture fixture;
  auto* one = new TCountingBroadcast(&fixture.Plugin());
  auto* two = new TCountingBroadcast(&fixture.Plugin());
  fixture.Plugin().Items.Add(one);
  host::RaiseSystrayAlert("Pelmo-TOC", "not a broadcast");
  fixture.Plugin().Items.Add(two);
  int payload = 0;
  EXPECT_EQ(host::BroadcastCallback(1, 2, "message_broadcast", &payload, nullptr), 0);
  EXPECT_EQ(host::BroadcastCallback(5, 2, "Message_Broadcast", &payload, nullptr), 0);
  EXPECT_EQ(host::BroadcastCallback(6, 2, nullptr, &payload, nullptr), 0);
  EXPECT_EQ(one->Seen, std::vector<std::int32_t>{1});
  EXPECT_EQ(two->Seen, std::vector<std::int32_t>{1});
  EXPECT_EQ(two->LastData, &payload);
}

}  // namespace
