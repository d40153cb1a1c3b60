/*
 * Tests the phone book: ParsePhoneBook turns text into entries, one per bracketed header, and
 * LoadPhoneBook reads one from disk. The tests pin the rules: names and keys match
 * case-insensitively, values are trimmed, the first key and the first entry of a name win, and
 * lines starting with ";" or "#" and lines outside an entry are ignored. A Timeout outside 1 to
 * 3600 keeps the default.
 */
#include "support/phone_book.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "test_support/temp_dir.h"

using namespace support;
using testing_support::TTempDir;

namespace {

TEST(PhoneBook, ParsesEntriesKeysAndComments) {
  // Mixes CR LF and LF ends; the repeated [office] differs only in case and is dropped.
  const TPhoneBook book = ParsePhoneBook(
      "; leading comment\r\n"
      "up=ignored outside an entry\r\n"
      "[ Office ]\r\n"
      "  UP = pon office  \r\n"
      "Down=poff office\r\n"
      "# another comment\r\n"
      "Test=test -e /sys/class/net/ppp0\r\n"
      "User=alice\r\n"
      "Password=a=b\r\n"
      "Timeout=90\r\n"
      "Up=second Up is ignored\r\n"
      "[Home]\n"
      "Up=\"/opt/my dialer\" home\n"
      "Password=\n"
      "Timeout=0\n"
      "[office]\n"
      "Up=repeated entry is ignored\n");
  ASSERT_EQ(book.Entries.size(), 2u);
  const TPhoneBookEntry& office = book.Entries[0];
  EXPECT_EQ(office.Name, "Office");
  EXPECT_EQ(office.Up, "pon office");
  EXPECT_EQ(office.Down, "poff office");
  EXPECT_EQ(office.Test, "test -e /sys/class/net/ppp0");
  EXPECT_EQ(office.User, "alice");
  // Only the first "=" splits, so the password keeps its own "=" sign.
  EXPECT_EQ(office.Password, "a=b");
  EXPECT_TRUE(office.PasswordSaved);
  EXPECT_EQ(office.TimeoutSeconds, 90);

  const TPhoneBookEntry& home = book.Entries[1];
  EXPECT_EQ(home.Up, "\"/opt/my dialer\" home");
  EXPECT_TRUE(home.Down.empty());
  // An empty Password line still counts as saved, and Timeout=0 is out of range.
  EXPECT_TRUE(home.PasswordSaved);  // saved, and empty
  EXPECT_EQ(home.TimeoutSeconds, kDefaultDialTimeoutSeconds);

  // Find matches the entry name case-insensitively.
  EXPECT_EQ(book.Find("OFFICE"), &book.Entries[0]);
  EXPECT_EQ(book.Find("Nowhere"), nullptr);
}

TEST(PhoneBook, TimeoutOutsideItsRangeKeepsTheDefault) {
  struct TCase {
    const char* value;
    int expected;
  } cases[] = {{"1", 1}, {"3600", 3600}, {"3601", 60}, {"-5", 60}, {"ten", 60}, {"", 60}};
  for (const auto& c : cases) {
    const TPhoneBook book = ParsePhoneBook(std::string("[E]\nTimeout=") + c.value + "\n");
    ASSERT_EQ(book.Entries.size(), 1u);
    EXPECT_EQ(book.Entries[0].TimeoutSeconds, c.expected) << c.value;
  }
}

TEST(PhoneBook, MalformedLinesAreSkipped) {
  // An empty header and one without "]" start no entry, so their keys are lost; "=no key" is
  // skipped.
  const TPhoneBook book = ParsePhoneBook(
      "[]\nUp=belongs to no entry\n[Unclosed\nUp=x\n[Ok]\nno equals sign\n=no key\nUp=y\n");
  ASSERT_EQ(book.Entries.size(), 1u);  // an unclosed header starts no entry
  EXPECT_EQ(book.Entries[0].Name, "Ok");
  EXPECT_EQ(book.Entries[0].Up, "y");
}

TEST(PhoneBook, AnyBytesParseWithoutHarm) {
  std::mt19937 random(7);
  // Includes a NUL and a byte above 127 among the syntax characters; the fixed seed makes each run
  // see the same texts.
  const std::string alphabet = std::string("[]=;#\r\n \tUpDownTest\0\xff", 22);
  for (int round = 0; round < 500; ++round) {
    std::string text(random() % 200, ' ');
    for (auto& c : text) c = alphabet[random() % alphabet.size()];
    const TPhoneBook book = ParsePhoneBook(text);
    for (const auto& e : book.Entries) EXPECT_FALSE(e.Name.empty());
  }
}

TEST(PhoneBook, LoadsTheFileInTheHomeFolder) {
  TTempDir dir;
  EXPECT_EQ(PhoneBookPath(), dir.Str() + "/home/PhoneBook.ini");

  const Result<TPhoneBook> missing = LoadPhoneBook(PhoneBookPath());
  ASSERT_FALSE(missing);
  // A missing file reports ENOENT rather than giving an empty book.
  EXPECT_EQ(missing.Error().Code, ENOENT);

  dir.WriteFile("home/PhoneBook.ini", "[Work]\nUp=true\n");
  const Result<TPhoneBook> book = LoadPhoneBook(PhoneBookPath());
  ASSERT_TRUE(book);
  ASSERT_EQ(book.Value().Entries.size(), 1u);
  EXPECT_EQ(book.Value().Entries[0].Up, "true");

  EXPECT_FALSE(LoadPhoneBook(dir.Str()));  // a folder is no phone book
}

}  // namespace
