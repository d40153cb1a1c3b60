/*
 * Implements the entry list on a deque and the helpers that keep size texts as plain digits. Add
 * and GetItem both strip non-digits from Size. Cell maps a column to its field for ClearColumn and
 * SetColumn. Assign copies through Add, so sizes are normalised again and Extra and IsFile are not
 * carried over.
 */
#include "engine/file_info.h"

#include "support/text.h"

namespace engine {

std::string DigitsOnly(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (char c : text)
    if (c >= '0' && c <= '9') r.push_back(c);
  return r;
}

std::optional<std::uint64_t> SizeValue(std::string_view digits) {
  // An empty text has no value; it is not read as zero.
  if (digits.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying: v * 10 + d fits only while v <= (max - d) / 10. Twenty nines
    // fail at the last digit.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

namespace {

std::string& Cell(MFtpFileInfo& e, TFileInfoColumn column) {
  switch (column) {
    case TFileInfoColumn::Extra: return e.Extra;
    case TFileInfoColumn::Attributes: return e.Attributes;
    case TFileInfoColumn::DateTime: return e.DateTime;
    case TFileInfoColumn::Size: return e.Size;
    case TFileInfoColumn::LinkTarget: return e.LinkTarget;
    case TFileInfoColumn::Description: return e.Description;
    case TFileInfoColumn::FileName: return e.FileName;
  }
  return e.Extra;  // not reached: every column is handled above
}

}  // namespace

void TMFtpFileInfoList::Add(std::string_view FileName, std::string_view Attributes,
                            std::string_view Description, std::string_view LinkTarget,
                            std::string_view Size, std::string_view DateTime, bool ExactTime) {
  MFtpFileInfo& e = entries_.emplace_back();
  e.FileName = FileName;
  e.Attributes = Attributes;
  e.Description = Description;
  e.LinkTarget = LinkTarget;
  e.Size = DigitsOnly(Size);
  e.DateTime = DateTime;
  e.ExactTime = ExactTime;
}

bool TMFtpFileInfoList::GetItem(int Index, MFtpFileInfo& Info) const {
  if (Index < 0 || Index >= Count()) return false;
  const MFtpFileInfo& e = entries_[static_cast<size_t>(Index)];
  Info.Attributes = e.Attributes;
  Info.DateTime = e.DateTime;
  Info.ExactTime = e.ExactTime;
  // Filtered again because SetColumn can put any text into Size.
  Info.Size = DigitsOnly(e.Size);
  Info.LinkTarget = e.LinkTarget;
  Info.Description = e.Description;
  Info.FileName = e.FileName;
  return true;
}

void TMFtpFileInfoList::ClearColumn(TFileInfoColumn Column) {
  for (auto& e : entries_) Cell(e, Column).clear();
}

int TMFtpFileInfoList::IndexOfName(std::string_view Name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (support::SameText(entries_[i].FileName, Name)) return static_cast<int>(i);
  return -1;
}

bool TMFtpFileInfoList::SetColumn(int Index, TFileInfoColumn Column, std::string_view Text) {
  if (Index < 0 || Index >= Count()) return false;
  Cell(entries_[static_cast<size_t>(Index)], Column) = Text;
  return true;
}

void TMFtpFileInfoList::Assign(const TMFtpFileInfoList& Source) {
  // Self-assignment returns early, because Clear would otherwise empty the source before it is
  // copied.
  if (&Source == this) return;
  Clear();
  for (const auto& e : Source.entries_)
    Add(e.FileName, e.Attributes, e.Description, e.LinkTarget, e.Size, e.DateTime, e.ExactTime);
}

TFiles::TFiles(const MFtpFileInfo& info) : info_(info) {
  // An empty attribute text counts as a file.
  info_.IsFile = info_.Attributes.empty() || support::LowerChar(info_.Attributes[0]) != 'd';
}

}  // namespace engine
