#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window.h"

namespace {

TEST(CheckBox, SettingTheStateRunsTheClickHandlerExactlyWhenItChanges) {
  platform::TCheckBox box(nullptr);
  std::vector<bool> seen;
  box.OnClick = [&] { seen.push_back(box.Checked()); };
  box.SetChecked(false);
  box.SetChecked(true);
  box.SetChecked(true);
  box.Click();  // a user's click toggles
  box.Click();
  box.SetChecked(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false}));
}

TEST(Label, AnAutoSizedLabelKeepsTheEdgeItsAlignmentNames) {
  const struct {
    platform::TAlignment Alignment;
    bool AutoSize;
    std::int32_t Left, Width;
  } cases[] = {
      {platform::TAlignment::RightJustify, true, 347 - 4 * platform::FontCharWidth, 4 * platform::FontCharWidth},
      {platform::TAlignment::LeftJustify, true, 147, 4 * platform::FontCharWidth},
      {platform::TAlignment::RightJustify, false, 147, 200},
  };
  for (const auto& row : cases) {
    platform::TLabel label(nullptr);
    label.Alignment = row.Alignment;
    label.AutoSize = row.AutoSize;
    label.SetBounds(147, 19, 200, 20);
    label.SetCaption("Connected to AIM as someone");
    label.SetCaption("Idle");
    EXPECT_EQ(label.Left(), row.Left);
    EXPECT_EQ(label.Width(), row.Width);
    EXPECT_EQ(label.Top(), 19);
    EXPECT_EQ(label.Caption(), "Idle");
  }
}

TEST(Controls, AControlAndItsWindowAgreeWhicheverIsChanged) {
  platform::TForm form(nullptr);
  platform::TGroupBox box(&form);
  box.SetParent(&form);
  box.SetBounds(11, 296, 363, 100);
  EXPECT_FALSE(box.HandleAllocated());
  EXPECT_FALSE(form.Visible());  // a form is hidden until shown

  const platform::HWND window = box.Handle();
  EXPECT_TRUE(form.HandleAllocated());
  EXPECT_EQ(platform::FindControl(window), &box);
  EXPECT_EQ(platform::FindControl(form.Handle()), &form);
  EXPECT_EQ(platform::GetParent(window), form.Handle());
  EXPECT_EQ(platform::GetWindowRect(window).Top, 296);
  EXPECT_FALSE(platform::IsWindowVisible(window));

  platform::SetWindowPos(window, 0, 5, 6, 0, 0, platform::SWP_NOSIZE | platform::SWP_NOZORDER);
  EXPECT_EQ(box.Left(), 5);
  EXPECT_EQ(box.Top(), 6);
  EXPECT_EQ(box.Width(), 363);
  platform::ShowWindow(window, platform::SW_HIDE);
  EXPECT_FALSE(box.Visible());
  box.Show();
  EXPECT_TRUE(platform::ShowWindow(window, platform::SW_SHOW));
  box.SetTop(40);
  EXPECT_EQ(platform::GetWindowRect(window).Top, 40);

  const platform::HWND host = platform::CreateWindowHandle(0);
  platform::ShowWindow(host, platform::SW_SHOW);
  form.SetParentWindow(host);
  form.Show();
  EXPECT_EQ(platform::GetParent(form.Handle()), host);
  EXPECT_TRUE(platform::IsWindowVisible(window));
  form.SetParentWindow(0);
  EXPECT_EQ(platform::GetParent(form.Handle()), 0u);
  EXPECT_EQ(platform::FindControl(host), nullptr);
  platform::DestroyWindow(host);
}

TEST(Controls, AWindowDestroyedFromOutsideIsMadeAgainOnNextUse) {
  platform::TForm form(nullptr);
  platform::TEdit edit(&form);
  edit.SetParent(&form);
  edit.SetBounds(95, 42, 94, 20);
  const platform::HWND first = edit.Handle();
  platform::DestroyWindow(form.Handle());
  EXPECT_FALSE(edit.HandleAllocated());
  EXPECT_EQ(platform::FindControl(first), nullptr);
  EXPECT_FALSE(form.HandleAllocated());
  edit.SetLeft(96);  // no window to move, and no crash
  const platform::HWND second = edit.Handle();
  EXPECT_NE(second, first);
  EXPECT_EQ(platform::GetWindowRect(second).Left, 96);
}

TEST(Controls, OwnersFreeWhatTheyOwnAndParentsLetGoOfTheirChildren) {
  std::vector<std::string> freed;
  struct TTracked : platform::TButton {
    TTracked(platform::TComponent* owner, std::vector<std::string>& log, std::string name)
        : TButton(owner), Log(log) {
      Name = std::move(name);
    }
    ~TTracked() override { Log.push_back(Name); }
    std::vector<std::string>& Log;
  };
  auto* form = new platform::TForm(nullptr);
  auto* box = new platform::TGroupBox(form);
  box->SetParent(form);
  auto* save = new TTracked(form, freed, "Save");
  auto* reset = new TTracked(form, freed, "Reset");
  save->SetParent(box);
  reset->SetParent(box);
  save->Handle();
  EXPECT_EQ(box->Controls().size(), 2u);

  delete reset;  // leaves its owner and its parent
  EXPECT_EQ(box->Controls(), (std::vector<platform::TControl*>{save}));
  EXPECT_EQ(form->Components().size(), 2u);

  // A parent that goes first leaves its children without a parent, not dangling.
  auto* orphan = new TTracked(nullptr, freed, "Orphan");
  orphan->SetParent(box);
  delete box;
  EXPECT_EQ(orphan->Parent(), nullptr);
  EXPECT_EQ(save->Parent(), nullptr);
  EXPECT_FALSE(save->HandleAllocated());
  delete orphan;
  delete form;
  EXPECT_EQ(freed, (std::vector<std::string>{"Reset", "Orphan", "Save"}));
}

TEST(Controls, AControlCannotLieInsideItself) {
  platform::TForm form(nullptr);
  platform::TGroupBox box(nullptr);
  box.SetParent(&form);
  EXPECT_THROW(form.SetParent(&box), std::invalid_argument);
  EXPECT_THROW(form.SetParent(&form), std::invalid_argument);
  EXPECT_EQ(form.Parent(), nullptr);
}

TEST(Controls, AClickRunsTheHandlerWhichMayFreeItsControl) {
  auto* button = new platform::TButton(nullptr);
  int clicks = 0;
  button->OnClick = [&] {
    ++clicks;
    delete button;
  };
  button->Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
