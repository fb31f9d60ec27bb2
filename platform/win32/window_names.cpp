#include "window_names.h"

namespace platform {
namespace {

// A global atom holds the name: readable by every module of the process.
constexpr char NameProperty[] = "PelmoControlName";
// The colour plus one, so that black is no missing property.
constexpr char ColourProperty[] = "PelmoFontColour";
constexpr std::size_t LongestAtom = 255;

}  // namespace

void SetWindowName(::HWND window, const std::string& name) {
  if (WindowName(window) == name) return;
  ForgetWindowName(window);
  if (name.empty() || name.size() > LongestAtom) return;
  const ATOM atom = GlobalAddAtomA(name.c_str());
  if (atom != 0) SetPropA(window, NameProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(atom)));
}

std::string WindowName(::HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(GetPropA(window, NameProperty)));
  if (atom == 0) return std::string();
  char name[LongestAtom + 1] = {};
  const UINT length = GlobalGetAtomNameA(atom, name, sizeof name);
  return std::string(name, length);
}

void ForgetWindowName(::HWND window) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(RemovePropA(window, NameProperty)));
  if (atom != 0) GlobalDeleteAtom(atom);
  RemovePropA(window, ColourProperty);
}

void SetWindowColour(::HWND window, std::uint32_t colour) {
  SetPropA(window, ColourProperty, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(colour) + 1));
}

bool WindowColour(::HWND window, std::uint32_t& colour) {
  const auto value = reinterpret_cast<std::uintptr_t>(GetPropA(window, ColourProperty));
  if (value == 0) return false;
  colour = static_cast<std::uint32_t>(value - 1);
  return true;
}

}  // namespace platform
