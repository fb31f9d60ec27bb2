#include <algorithm>
#include <stdexcept>

#include "platform/controls.h"
#include "control_hooks.h"

namespace platform {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  ControlGoing(*this);
  SetParent(nullptr);
}

void TControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  ControlPropertiesChanged(*this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  for (const TControl* above = parent; above; above = above->FParent)
    if (above == this) throw std::invalid_argument("A control cannot have itself as parent");
  if (FParent) {
    auto& siblings = FParent->FControls;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  FParent = parent;
  if (FParent) FParent->FControls.push_back(this);
  // A windowed control's window follows it into the new parent's window.
  if (auto* windowed = dynamic_cast<TWinControl*>(this); windowed && windowed->HandleAllocated())
    platform::SetParent(windowed->Handle(), FParent ? FParent->Handle() : windowed->ParentWindow());
  ControlPropertiesChanged(*this);
}

void TControl::SetCaption(const std::string& caption) {
  FCaption = caption;
  ControlPropertiesChanged(*this);
}

void TControl::SetVisible(bool visible) {
  FVisible = visible;
  ControlPropertiesChanged(*this);
}

void TControl::Click() {
  const std::function<void()> handler = OnClick;  // the handler may free this control
  if (handler) handler();
}

}  // namespace platform
