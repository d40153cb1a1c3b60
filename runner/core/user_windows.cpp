/*
 * Holds up to ten window models in optional slots numbered 1 to 10, and tells the front end after
 * each change to a model. Each operation finds the slot through Slot, which rejects out-of-range
 * numbers. An operation answers false without any front-end call when the slot is missing or in
 * the wrong state.
 */
#include "runner/core/user_windows.h"

#include "runner/ui/front_end.h"

namespace runner {

std::optional<support::TMessageFormModel>* TUserWindows::Slot(int n) {
  if (n < 1 || n > kUserWindowCount) return nullptr;
  // Window numbers start at 1, so window 1 is slots_[0].
  return &slots_[static_cast<size_t>(n - 1)];
}

const support::TMessageFormModel* TUserWindows::Window(int n) const {
  if (n < 1 || n > kUserWindowCount) return nullptr;
  const auto& slot = slots_[static_cast<size_t>(n - 1)];
  return slot ? &*slot : nullptr;
}

bool TUserWindows::ShowInfo(int n, const std::string& info) {
  support::TMessageFormModel model;
  model.Info = info;
  // Fails when the slot already holds a window, since Create refuses occupied slots; Show runs
  // only after a successful Create.
  return Create(n, std::move(model)) && Show(n);
}

bool TUserWindows::ChangeInfo(int n, const std::string& info) {
  auto* slot = Slot(n);
  if (slot == nullptr || !*slot || !(*slot)->HasInfo) return false;
  (*slot)->Info = info;
  ui_.UserWindowInfoChanged(n, info);
  return true;
}

bool TUserWindows::Create(int n, support::TMessageFormModel model) {
  auto* slot = Slot(n);
  // An occupied slot is never replaced; the script must Close it first.
  if (slot == nullptr || *slot) return false;
  *slot = std::move(model);
  ui_.UserWindowOpened(n, **slot);
  return true;
}

bool TUserWindows::Show(int n) {
  auto* slot = Slot(n);
  if (slot == nullptr || !*slot) return false;
  ui_.UserWindowShown(n);
  return true;
}

bool TUserWindows::Close(int n) {
  auto* slot = Slot(n);
  if (slot == nullptr || !*slot) return false;
  // The model is dropped before the front end is told.
  slot->reset();
  ui_.UserWindowClosed(n);
  return true;
}

bool TUserWindows::Add(int n, support::TSlotTable table, support::TSlotControl control) {
  auto* slot = Slot(n);
  if (slot == nullptr || !*slot) return false;
  const int placed = (*slot)->Place(table, control);
  // Place answers 0 when its table has no free position.
  if (placed == 0) return false;  // all twenty taken
  ui_.UserWindowControlAdded(n, table, control);
  return true;
}

}  // namespace runner
