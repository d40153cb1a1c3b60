/*
 * Keeps three fixed tables of optional controls, chosen by TSlotTable and addressed by 1-based
 * slot numbers over 0-based arrays.
 */
#include "support/message_form_model.h"

namespace support {

size_t TMessageFormModel::Index(TSlotTable table) {
  switch (table) {
    case TSlotTable::Images: return 0;
    case TSlotTable::Labels: return 1;
    case TSlotTable::Buttons: return 2;
  }
  // Reached only for a value outside the three enumerators, which then maps to the images table.
  return 0;
}

int TMessageFormModel::FindFreeSlot(TSlotTable table) const {
  const TTable& slots = tables_[Index(table)];
  for (int n = 1; n <= kSlotCount; ++n)
    if (!slots[n - 1]) return n;
  return 0;
}

int TMessageFormModel::Place(TSlotTable table, TSlotControl control) {
  const int n = FindFreeSlot(table);
  if (n != 0) tables_[Index(table)][n - 1] = std::move(control);
  return n;
}

const TSlotControl* TMessageFormModel::Slot(TSlotTable table, int n) const {
  // Slot numbers outside 1..20 give nullptr instead of indexing out of range.
  if (n < 1 || n > kSlotCount) return nullptr;
  const auto& slot = tables_[Index(table)][n - 1];
  return slot ? &*slot : nullptr;
}

void TMessageFormModel::Clear() {
  for (auto& table : tables_) table.fill(std::nullopt);
}

}  // namespace support
