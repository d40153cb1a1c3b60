#pragma once
// What a script-made information window holds, apart from drawing it: the caption, the info
// text, its place and size, and three tables of 20 slots (numbered 1 to 20) for the images,
// labels and buttons that script commands place on it. Without a display the runner keeps
// these models as they are; the window front end draws one.
// Tests: tests/support/message_form_model_test.cpp
#include <array>
#include <optional>
#include <string>

namespace support {

enum class TSlotTable { Images = 1, Labels = 2, Buttons = 3 };

inline constexpr int kSlotCount = 20;

// One placed control: an image's file, a label's text or a button's caption, and whatever
// position and size the script gave (each optional).
struct TSlotControl {
  std::string Text;
  std::optional<int> Left = {}, Top = {}, Width = {}, Height = {};
  bool operator==(const TSlotControl&) const = default;
};

class TMessageFormModel {
 public:
  std::string Caption = "Information...";
  std::string Info;
  bool HasInfo = true;  // a window built by the script itself has no info text area
  // Centred on the screen unless both Left and Top are given.
  std::optional<int> Left, Top;
  int Width = 364, Height = 151;

  // First empty slot (1..20) of the table; 0 when all are taken.
  int FindFreeSlot(TSlotTable table) const;
  // Puts the control into the first empty slot and returns its number; 0 when all are taken.
  int Place(TSlotTable table, TSlotControl control);
  // The control in slot n, or nullptr (empty, or no such slot).
  const TSlotControl* Slot(TSlotTable table, int n) const;
  void Clear();

 private:
  using TTable = std::array<std::optional<TSlotControl>, kSlotCount>;
  static size_t Index(TSlotTable table);
  std::array<TTable, 3> tables_;
};

}  // namespace support
