/*
 * Tests TMessageFormModel's three slot tables: numbering starts at 1, FindFreeSlot and Place
 * answer 0 when a table is full, the tables fill independently, and Clear empties them.
 */
#include "support/message_form_model.h"

#include <gtest/gtest.h>

using namespace support;

namespace {

TEST(MessageFormModel, SlotTablesFillInOrderAndStayApart) {
  TMessageFormModel form;
  EXPECT_EQ(form.Caption, "Information...");
  for (TSlotTable t : {TSlotTable::Images, TSlotTable::Labels, TSlotTable::Buttons})
    EXPECT_EQ(form.FindFreeSlot(t), 1);

  for (int i = 1; i <= kSlotCount; ++i)
    ASSERT_EQ(form.Place(TSlotTable::Labels, {"label " + std::to_string(i), i, 2 * i, {}, {}}), i);
  EXPECT_EQ(form.FindFreeSlot(TSlotTable::Labels), 0);
  EXPECT_EQ(form.Place(TSlotTable::Labels, {"21st"}), 0);  // no slot left
  EXPECT_EQ(form.FindFreeSlot(TSlotTable::Buttons), 1);      // other tables untouched

  const TSlotControl* seventh = form.Slot(TSlotTable::Labels, 7);
  ASSERT_NE(seventh, nullptr);
  EXPECT_EQ(*seventh, (TSlotControl{"label 7", 7, 14, {}, {}}));
  // Slot gives nullptr for 0, for a number past the table and for a slot never placed.
  EXPECT_EQ(form.Slot(TSlotTable::Labels, 0), nullptr);
  EXPECT_EQ(form.Slot(TSlotTable::Labels, 21), nullptr);
  EXPECT_EQ(form.Slot(TSlotTable::Images, 1), nullptr);

  form.Place(TSlotTable::Images, {"logo.png"});
  // Clear empties the filled tables, so numbering starts at 1 again.
  form.Clear();
  EXPECT_EQ(form.FindFreeSlot(TSlotTable::Labels), 1);
  EXPECT_EQ(form.Slot(TSlotTable::Images, 1), nullptr);
}

}  // namespace
