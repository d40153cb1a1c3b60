/*
 * Loads three "|"-separated record files into lists and writes the browse list back. ReadRecords
 * reads a whole file and passes each line with a non-empty first field to a lambda that maps
 * numbered fields onto one record. IntegerOr and ReadPassword convert fields without ever failing
 * the load. TConnectionLists builds the file paths from the data folder, loads all three lists
 * while it is constructed and gathers their error messages. It remembers whether the browse file
 * loaded, so SaveBrowse cannot overwrite a file it failed to read.
 */
#include "editor/core/connection_lists.h"

#include <cerrno>
#include <limits>
#include <string_view>

#include "support/fields.h"
#include "support/scramble.h"
#include "support/text.h"
#include "support/text_lines.h"
#include "support/whole_file.h"

namespace editor {

namespace {

// The trimmed fields of a line, counted from 1; a field past the last separator is empty.
struct TFields {
  std::string_view line;
  // Each subscript extracts and trims the field again; field numbers start at 1.
  std::string operator[](int n) const { return support::Trim(support::ExtractField(n, line, '|')); }
};

// Gives `fallback` for text that is not a whole number or does not fit in 32 bits, so "3000000000"
// reads as the fallback.
std::int32_t IntegerOr(const std::string& field, std::int32_t fallback) {
  long long value = 0;
  if (!support::TryParseInt(field, value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return fallback;
  return static_cast<std::int32_t>(value);
}

// Stored always keeps the raw field. Plain is whatever UnscrambleFromHex yields for an even-length
// field.
TListPassword ReadPassword(const std::string& field) {
  // An odd number of digits is not a scrambled password either: its last digit would be lost.
  if (field.size() % 2 != 0) return {.Plain = std::nullopt, .Stored = field};
  return {.Plain = support::UnscrambleFromHex(field, support::PasswordKey), .Stored = field};
}

std::string WritePassword(const TListPassword& password) {
  // A known password is scrambled afresh; an unknown one is written as the stored text, so it
  // survives a load and save unchanged.
  return password.Plain ? support::ScrambleToHex(*password.Plain, support::PasswordKey)
                        : password.Stored;
}

// Calls `add` with the fields of every line whose first field is not empty. A missing file
// is an empty list.
template <class Add>
support::Status ReadRecords(const std::string& file, Add add) {
  auto bytes = support::ReadWholeFile(file);
  // Only ENOENT counts as an empty list; any other read error is returned. The caller has already
  // cleared its list, so it stays empty.
  if (!bytes) return bytes.Error().Code == ENOENT ? support::Status{} : support::Status{bytes.Error()};
  for (const auto& line : support::SplitTextLines(bytes.Value())) {
    const TFields fields{line};
    // Blank lines have an empty first field too, so they are skipped here.
    if (!fields[1].empty()) add(fields);
  }
  return {};
}

}  // namespace

support::Status TBrowseClass::Load(const std::string& file) {
  // Clearing first means a failed load leaves an empty list rather than the previous records.
  items_.clear();
  return ReadRecords(file, [&](const TFields& f) {
    items_.push_back({.First = f[1], .Second = f[2], .Password = ReadPassword(f[3]),
                      .Number = IntegerOr(f[4], 0)});
  });
}

support::Status TBrowseClass::Save(const std::string& file) const {
  std::string text;
  for (const auto& item : items_) {
    // Fields are written in the order Load reads them: first, second, password, number.
    text += item.First + "|" + item.Second + "|" + WritePassword(item.Password) + "|" +
            std::to_string(item.Number) + "\r\n";
  }
  // The file holds scrambled passwords, so it is written with owner-only permissions 0600.
  return support::ReplaceFileAtomically(file, text, 0600);
}

support::Status TFavoritesClass::Load(const std::string& file) {
  items_.clear();
  return ReadRecords(file, [&](const TFields& f) {
    items_.push_back({.First = f[1], .Second = f[2], .Password = ReadPassword(f[3]),
                      .Number = IntegerOr(f[4], 0), .Third = f[5], .Fourth = f[6], .Fifth = f[7]});
  });
}

THatObject::THatObject(const std::string& file) {
  // With an empty name nothing is read: entries_ stays empty and status_ keeps its
  // default-constructed value.
  if (file.empty()) return;
  status_ = ReadRecords(file, [&](const TFields& f) {
    // Fields 7 to 10 are the flags, 11 the port (21 when unreadable) and 12 the number. Each flag
    // is cut to its low byte by the cast, so 257 is stored as 1.
    THatEntry e{.Name = f[1], .Text = f[2], .Password = ReadPassword(f[3]), .Text4 = f[4],
                .Text5 = f[5], .Text6 = f[6], .Port = IntegerOr(f[11], 21),
                .Number = IntegerOr(f[12], 0)};
    // Each flag is kept in one byte, as the entry stores it.
    for (int i = 0; i < 4; ++i) e.Flags[i] = static_cast<std::uint8_t>(IntegerOr(f[7 + i], 0));
    entries_.push_back(std::move(e));
  });
}

// Members initialise in declaration order, so both paths exist before the lists. Hosts loads
// HatObj.dat during this initialisation, before the body runs.
TConnectionLists::TConnectionLists(const std::string& dataFolder)
    : BrowseFile(dataFolder + "/oltavo.brw.dat"),
      FavoritesFile(dataFolder + "/oltavo.fav.dat"),
      Hosts(dataFolder + "/HatObj.dat") {
  // A missing browse file is not a failure, so only a real read error blocks SaveBrowse.
  if (auto s = Browse.Load(BrowseFile); !s) {
    browseReadable_ = false;
    problems_.push_back(s.Error().Message);
  }
  if (auto s = Favorites.Load(FavoritesFile); !s) problems_.push_back(s.Error().Message);
  // Hosts was loaded during member initialisation; here its status is only checked. Problems
  // therefore appear in the order browse, favourites, hosts.
  if (!Hosts.LoadStatus()) problems_.push_back(Hosts.LoadStatus().Error().Message);
}

support::Status TConnectionLists::SaveBrowse() const {
  // Refuses to save rather than replace records that were never loaded; the error carries code 0.
  if (!browseReadable_)
    return support::TError{.Code = 0, .Message = BrowseFile + " was not read at start and is kept as it is"};
  return Browse.Save(BrowseFile);
}

}  // namespace editor
