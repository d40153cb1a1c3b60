#pragma once
// The editor's three lists of connection records, text files in its Data/ folder: the browse
// history (oltavo.brw.dat, saved when the editor closes), the favourites (oltavo.fav.dat) and
// the host list (HatObj.dat), both only read. One record a line, fields separated by "|" and
// trimmed, the password scrambled to hexadecimal; a line whose first field is empty is
// skipped. The editor never interprets the text fields.
// A password field that cannot be read keeps its record: the record carries the field as
// stored and is written back with it unchanged.
// Tests: tests/editor/connection_lists_test.cpp
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/result.h"

namespace editor {

// A password field: the plain text when the stored field could be read, and the field as
// stored, written back unchanged while the plain text is unknown.
struct TListPassword {
  std::optional<std::string> Plain;
  std::string Stored;
};

struct TBrowseItem {
  std::string First, Second;
  TListPassword Password;
  std::int32_t Number = 0;
};

struct TFavoritesItem {
  std::string First, Second;
  TListPassword Password;
  std::int32_t Number = 0;
  std::string Third, Fourth, Fifth;
};

struct THatEntry {
  std::string Name, Text;
  TListPassword Password;
  std::string Text4, Text5, Text6;
  std::uint8_t Flags[4] = {0, 0, 0, 0};  // fields that are not whole numbers read as 0
  std::int32_t Port = 21;
  std::int32_t Number = 0;
};

// Loading: a missing file leaves the list empty; a file that cannot be read does too, and
// the error says why. Loading replaces what the list held.
class TBrowseClass {
 public:
  support::Status Load(const std::string& file);
  // Replaces the file atomically, lines ending in CR LF.
  support::Status Save(const std::string& file) const;
  std::size_t Count() const { return items_.size(); }
  const TBrowseItem& Item(std::size_t index) const { return items_.at(index); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TBrowseItem> items_;
};

class TFavoritesClass {
 public:
  support::Status Load(const std::string& file);
  std::size_t Count() const { return items_.size(); }
  const TFavoritesItem& Item(std::size_t index) const { return items_.at(index); }
  void Clear() { items_.clear(); }

 private:
  std::vector<TFavoritesItem> items_;
};

class THatObject {
 public:
  // Loads the file unless the name is empty; LoadStatus() tells how that went.
  explicit THatObject(const std::string& file);
  const support::Status& LoadStatus() const { return status_; }
  std::size_t Count() const { return entries_.size(); }
  const THatEntry& Entry(std::size_t index) const { return entries_.at(index); }

 private:
  support::Status status_;
  std::vector<THatEntry> entries_;
};

// The three lists of a Data/ folder (browse history, favourites, host list), loaded when
// created.
class TConnectionLists {
 public:
  explicit TConnectionLists(const std::string& dataFolder);

  // At close. A browse file that existed but could not be read at start is left alone, so
  // its records are not replaced by an empty list.
  support::Status SaveBrowse() const;
  // What could not be read at start, one text each, in the order of the lists above.
  const std::vector<std::string>& Problems() const { return problems_; }

  std::string BrowseFile, FavoritesFile;
  TBrowseClass Browse;
  TFavoritesClass Favorites;
  THatObject Hosts;

 private:
  bool browseReadable_ = true;
  std::vector<std::string> problems_;
};

}  // namespace editor
