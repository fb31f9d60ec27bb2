// What a host in another module sees of a page: the model made from its
// windows, whose clicks and texts go back to the real controls.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/controls.h"
#include "platform/window.h"

namespace {

platform::TControl* Named(platform::TWinControl& parent, const std::string& name) {
  for (platform::TControl* child : parent.Controls()) {
    if (child->Name == name) return child;
    if (auto* container = dynamic_cast<platform::TWinControl*>(child))
      if (platform::TControl* found = Named(*container, name)) return found;
  }
  return nullptr;
}

TEST(WindowModel, ShowsThePageAsItsWindowsAreAndSendsClicksAndTextsToThem) {
  platform::TForm form(nullptr);
  form.Name = "Page";
  form.BorderStyle = platform::TBorderStyle::None;
  form.SetBounds(0, 0, 300, 200);
  auto* group = new platform::TGroupBox(&form);
  group->SetParent(&form);
  group->Name = "Group";
  group->SetCaption("Settings");
  group->SetBounds(10, 10, 280, 150);
  auto* edit = new platform::TEdit(&form);
  edit->SetParent(group);
  edit->Name = "HostEdit";
  edit->SetBounds(90, 20, 100, 20);
  edit->SetText("toc.example.net");
  auto* box = new platform::TCheckBox(&form);
  box->SetParent(group);
  box->Name = "ProxyBox";
  box->SetCaption("Enable proxy service");
  box->SetBounds(10, 50, 150, 17);
  int clicks = 0;
  box->OnClick = [&clicks] { ++clicks; };
  auto* label = new platform::TLabel(&form);
  label->SetParent(group);
  label->Name = "HostLabel";
  label->Alignment = platform::TAlignment::RightJustify;
  label->SetCaption("TOC hostname:");
  label->SetBounds(5, 22, 80, 13);
  auto* button = new platform::TButton(&form);
  button->SetParent(group);
  button->Name = "SaveButton";
  button->SetCaption("Save");
  button->SetBounds(200, 110, 70, 22);
  button->Hide();
  form.Show();

  std::unique_ptr<platform::TWinControl> model = platform::ControlsOfWindow(form.Handle());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Name, "Page");
  auto* modelGroup = dynamic_cast<platform::TGroupBox*>(Named(*model, "Group"));
  ASSERT_NE(modelGroup, nullptr);
  EXPECT_EQ(modelGroup->Caption(), "Settings");
  EXPECT_EQ(modelGroup->Left(), 10);
  EXPECT_EQ(modelGroup->Width(), 280);
  auto* modelEdit = dynamic_cast<platform::TEdit*>(Named(*model, "HostEdit"));
  ASSERT_NE(modelEdit, nullptr);
  EXPECT_EQ(modelEdit->Text(), "toc.example.net");
  EXPECT_EQ(modelEdit->Left(), 90);
  EXPECT_EQ(modelEdit->Top(), 20);
  auto* modelLabel = dynamic_cast<platform::TLabel*>(Named(*model, "HostLabel"));
  ASSERT_NE(modelLabel, nullptr);
  EXPECT_EQ(modelLabel->Caption(), "TOC hostname:");
  EXPECT_EQ(modelLabel->Alignment, platform::TAlignment::RightJustify);
  auto* modelBox = dynamic_cast<platform::TCheckBox*>(Named(*model, "ProxyBox"));
  ASSERT_NE(modelBox, nullptr);
  EXPECT_FALSE(modelBox->Checked());
  platform::TControl* modelButton = Named(*model, "SaveButton");
  ASSERT_NE(modelButton, nullptr);
  EXPECT_FALSE(modelButton->Visible());

  // What the host does to the model, the page's own controls hear.
  modelEdit->SetText("toc.other.net");
  EXPECT_EQ(edit->Text(), "toc.other.net");
  modelBox->Click();
  EXPECT_TRUE(box->Checked());
  EXPECT_EQ(clicks, 1);
  // A model made afresh shows the windows as they are now.
  model = platform::ControlsOfWindow(form.Handle());
  ASSERT_NE(model, nullptr);
  auto* again = dynamic_cast<platform::TCheckBox*>(Named(*model, "ProxyBox"));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->Checked());

  EXPECT_EQ(platform::ControlsOfWindow(0), nullptr);
}

}  // namespace
