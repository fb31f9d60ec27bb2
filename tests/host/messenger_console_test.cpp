// The stand-in host's console over a page of the framework in this process:
// the page drawn where its controls stand, typing, clicking, actions, and commands that
// arrive while another one runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/plugin_objs.h"
#include "messenger/console.h"
#include "messenger/host.h"
#include "platform/controls.h"
#include "platform/message_loop.h"
#include "tests/host/request_recorder.h"
#include "tests/host/temp_directory.h"

namespace {

class MessengerConsole : public ::testing::Test {
 protected:
  MessengerConsole()
      : Host([this](const std::string& line) { Output.push_back(line); }),
        Console(
            Host, [this](platform::HWND window) { return Form != nullptr && window == Form->Handle() ? Form : nullptr; },
            [this](const std::string& line) { Output.push_back(line); }) {
    host::PluginObject = new host::TMyPlugin(hosttest::TestGuid, "", "", "", "", 1);
    BuildForm();
    auto* pref = new host::TPref(true, host::PluginObject);
    Page = new host::TPrefForm("Test page", "first", "second", 0, Form, host::PluginObject);
    pref->Pages.Add(Page);
    host::PluginObject->Items.Add(pref);
    Host.AttachExports(&plugin_version, &plugin_main);
    Host.SendLoad(Data.WithSlash());
    Host.SendEvent("start");
  }
  ~MessengerConsole() override {
    Host.UnloadModule();
    host::ReleasePluginObject();
  }

  void BuildForm() {
    Form = new platform::TForm(nullptr);
    Form->Name = "TestPage";
    Form->SetBounds(0, 0, 300, 200);
    auto* memo = new platform::TMemo(Form);
    memo->SetParent(Form);
    memo->Name = "Memo";
    memo->SetBounds(10, 10, 120, 80);  // 20 characters wide
    memo->SetText("one two three four five six\r\n\r\nlast");
    auto* box = new platform::TGroupBox(Form);
    box->SetParent(Form);
    box->Name = "Box";
    box->SetBounds(10, 100, 280, 90);
    box->SetCaption("Settings");
    auto* button = new platform::TButton(Form);
    button->SetParent(box);
    button->Name = "SaveButton";
    button->SetBounds(200, 50, 70, 22);
    button->SetCaption("Save");
    button->OnClick = [this] { ++Saves; };
    auto* check = new platform::TCheckBox(Form);
    check->SetParent(box);
    check->Name = "ProxyBox";
    check->SetBounds(10, 50, 120, 17);
    check->SetCaption("Enable proxy service");
    Edit = new platform::TEdit(Form);
    Edit->SetParent(box);
    Edit->Name = "HostEdit";
    Edit->SetBounds(90, 20, 100, 20);
    Edit->SetText("toc.example");
    auto* hidden = new platform::TEdit(Form);
    hidden->SetParent(Form);
    hidden->Name = "Hidden";
    hidden->Hide();
  }

  std::size_t Find(const std::string& line) const {
    return static_cast<std::size_t>(std::find(Output.begin(), Output.end(), line) - Output.begin());
  }
  bool Has(const std::string& line) const { return Find(line) < Output.size(); }

  std::vector<std::string> Output;
  hosttest::TTempDirectory Data;
  messenger::THost Host;
  platform::TForm* Form = nullptr;
  platform::TEdit* Edit = nullptr;
  host::TPrefForm* Page = nullptr;
  int Saves = 0;
  messenger::TConsole Console;
};

TEST_F(MessengerConsole, ShowDrawsThePageWhereItsControlsStand) {
  Console.HandleLine("show 3 4");
  // Five pixels a column; rows follow the page's lines of text and frames,
  // so the check box and the button beside it share one.
  const std::vector<std::string> expected = {
      "Page Test page:",
      "+-----------------------------------------------------------+",
      "| +-----------------------+                                 |",
      "| | one two three four    |                                 |",
      "| | five six              |                                 |",
      "| |                       |                                 |",
      "| | last                  |                                 |",
      "| |                       |                                 |",
      "| |                       |                                 |",
      "| +-----------------------+                                 |",
      "| +- Settings --------------------------------------------+ |",
      "| |                                                       | |",
      "| |                 [toc.example       ]                  | |",
      "| |                                                       | |",
      "| | Enable proxy service [ ]              [    Save    ]  | |",
      "| |                                                       | |",
      "| |                                                       | |",
      "| +-------------------------------------------------------+ |",
      "+-----------------------------------------------------------+",
      "Edits: HostEdit. Click: SaveButton, ProxyBox.",
  };

  const std::size_t start = Find(expected.front());
  ASSERT_LT(start, Output.size()) << ::testing::PrintToString(Output);
  ASSERT_GE(Output.size(), start + expected.size());
  EXPECT_EQ(std::vector<std::string>(Output.begin() + static_cast<std::ptrdiff_t>(start),
                                     Output.begin() + static_cast<std::ptrdiff_t>(start + expected.size())),
            expected);
  EXPECT_EQ(Host.CountRequests("dialogAdd"), 1u);

  Output.clear();
  Console.HandleLine("controls");
  const std::vector<std::string> places = {
      "[3,4 300x200] form TestPage",
      "  [10,10 120x80] memo Memo",
      "    | one two three four",
      "    | five six",
      "    | ",
      "    | last",
      "  [10,100 280x90] group box Box \"Settings\"",
      "    [90,20 100x20] edit HostEdit [toc.example]",
      "    [10,50 120x17] check box ProxyBox [ ] \"Enable proxy service\"",
      "    [200,50 70x22] button SaveButton <Save>",
  };
  EXPECT_EQ(Output, places);
}

TEST_F(MessengerConsole, TypeClickAndActionWorkOnTheShownPageByName) {
  Console.HandleLine("type hostedit toc.example.net");  // no page shown yet
  EXPECT_TRUE(Has("No edit named hostedit on the shown page."));
  Console.HandleLine("show");
  Console.HandleLine("type hostedit  two  words ");
  EXPECT_EQ(Edit->Text(), "two  words ");
  Console.HandleLine("click savebutton");
  EXPECT_EQ(Saves, 1);
  Console.HandleLine("CLICK ProxyBox");
  EXPECT_TRUE(Has("| | Enable proxy service [x]              [    Save    ]  | |"));
  Console.HandleLine("click Hidden");
  EXPECT_TRUE(Has("No visible control named Hidden on the shown page."));
  Console.HandleLine("type SaveButton text");
  EXPECT_TRUE(Has("No edit named SaveButton on the shown page."));

  Console.HandleLine("action 3");
  EXPECT_TRUE(Has("action: 0 (cancel and close), 1 (apply) or 2 (apply and close)"));
  Console.HandleLine("action 2");
  EXPECT_EQ(Host.CountRequests("dialogRemove"), 1u);
  Console.HandleLine("page");
  EXPECT_TRUE(Has("No page is shown."));
  Console.HandleLine("show 1");
  EXPECT_TRUE(Has("show: give both X and Y, or neither"));
}

TEST_F(MessengerConsole, ALineThatArrivesWhileACommandRunsWaitsForIt) {
  Console.HandleLine("show");
  Output.clear();
  // Hiding dispatches nothing: the show posted here runs after the hide, from the loop.
  platform::PostCall([this] { Console.HandleLine("show 1 1"); });
  Console.HandleLine("hide");
  ASSERT_TRUE(Has("Page hidden."));
  EXPECT_FALSE(Has("Page Test page:"));
  platform::ProcessMessages();
  ASSERT_TRUE(Has("Page Test page:"));
  EXPECT_LT(Find("Page hidden."), Find("Page Test page:"));
  EXPECT_TRUE(Form->Visible());
  EXPECT_EQ(Form->ParentWindow(), Host.PreferencesWindow());
}

TEST_F(MessengerConsole, AlertsAreListedAndDismissedById) {
  host::RaiseSystrayAlert("Pelmo-TOC", "Connected");
  Console.HandleLine("alerts");
  EXPECT_TRUE(Has("Alert 1: Pelmo-TOC - Connected"));
  Console.HandleLine("dismiss 2");
  EXPECT_TRUE(Has("dismiss: no alert shown with that id"));
  Console.HandleLine("dismiss 1");
  EXPECT_TRUE(Has("Alert 1 ended."));
  Output.clear();
  Console.HandleLine("alerts");
  EXPECT_TRUE(Has("No alert is shown."));
  Console.HandleLine("help");
  EXPECT_TRUE(Has("Commands:"));
  Console.HandleLine("bogus\x1b]0;x");
  EXPECT_TRUE(Has("Unknown command: bogus?]0;x (type help)"));
}

}  // namespace
