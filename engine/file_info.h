#pragma once
// Directory entries: one entry (MFtpFileInfo), the engine's entry lists (TMFtpFileInfoList,
// used for Files and Directories), and TFiles, one entry as the tree commands keep it.
// Sizes are decimal digit texts, so sizes beyond 4 GiB stay exact; SizeValue reads them.
// Tests: tests/engine/file_info_test.cpp
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <deque>

namespace engine {

struct MFtpFileInfo {
  std::string Attributes;
  std::string DateTime;
  std::string Extra;
  std::string Description;
  std::string FileName;
  std::string Size;
  std::string LinkTarget;
  bool IsFile = false;
  // DateTime came from a machine listing (MLSD/MLST): exact to the second and already in
  // local time, so no host time-zone offset applies to it.
  bool ExactTime = false;
};

enum class TFileInfoColumn { Extra, Attributes, DateTime, Size, LinkTarget, Description, FileName };

// The text with every character that is not a decimal digit removed («1,234» -> «1234»).
std::string DigitsOnly(std::string_view text);
// The value of a digit text; nullopt when empty or beyond 64 bits.
std::optional<std::uint64_t> SizeValue(std::string_view digits);

class TMFtpFileInfoList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  // Appends one entry; the size is stored with its non-digits removed, Extra empty.
  void Add(std::string_view FileName, std::string_view Attributes, std::string_view Description,
           std::string_view LinkTarget, std::string_view Size, std::string_view DateTime,
           bool ExactTime = false);
  // Fills every field of Info but Extra and IsFile; false (Info untouched) when out of range.
  bool GetItem(int Index, MFtpFileInfo& Info) const;
  // Read-only access for callers that want all fields; Index must be in range.
  const MFtpFileInfo& Item(int Index) const { return entries_[static_cast<size_t>(Index)]; }
  void Clear() { entries_.clear(); }
  void ClearColumn(TFileInfoColumn Column);
  // First entry whose name equals Name ignoring case (ASCII), -1 when none.
  int IndexOfName(std::string_view Name) const;
  // Replaces one cell; false when Index is out of range.
  bool SetColumn(int Index, TFileInfoColumn Column, std::string_view Text);
  void Assign(const TMFtpFileInfoList& Source);

 private:
  // A deque: a listing of a million entries grows without moving the ones it has.
  std::deque<MFtpFileInfo> entries_;
};

// One entry with IsFile decided from its attributes (a directory when they begin with d or D).
class TFiles {
 public:
  explicit TFiles(const MFtpFileInfo& info);
  const MFtpFileInfo& Info() const { return info_; }
  void ChangeName(std::string_view Name) { info_.FileName = Name; }

 private:
  MFtpFileInfo info_;
};

}  // namespace engine
