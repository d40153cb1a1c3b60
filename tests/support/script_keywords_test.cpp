/*
 * Checks RecognizeKeyword against the keyword table: the first row whose text begins the statement
 * decides, so a longer keyword must come before any keyword that starts it, and some rows match
 * only when a blank or '=' follows. Also checks each row's echo rule and placeholder, and that the
 * table texts are upper case while statements in lower case still match.
 */
#include "support/script_keywords.h"

#include <gtest/gtest.h>

using namespace support;

TEST(ScriptKeywords, FirstMatchDecides) {
  struct Case {
    const char* statement;
    TKeyword keyword;
  } cases[] = {
      {"ZIPPASSWORD secret", TKeyword::ZIPPASSWORD},
      {"ZIPPASSWORD", TKeyword::ZIP},  // without its blank it falls through to ZIP
      {"DIALENTRY=office", TKeyword::DIALENTRY_SET},
      {"DIALLOGINPASSWORD=x", TKeyword::DIALLOGINPASSWORD_SET},
      {"DIALNOW", TKeyword::DIAL},
      {"CONNECTED", TKeyword::CONNECT},
      {"get file.txt", TKeyword::GET},
      {"GETTREENEW /a b", TKeyword::GETTREENEW},
      {"GETTREE /a b", TKeyword::GETTREE},
      {"SENDEMAIL", TKeyword::SENDEMAIL},
      {"SENDSERVERTOSERVER", TKeyword::SENDSERVERTOSERVER},
      {"LOCAL-EXECANDWAIT x", TKeyword::LOCAL_EXECANDWAIT},
      {"REMOTE-DELTREE /x", TKeyword::REMOTE_DELTREE},
      {"REMOTE-EXISTS(a)", TKeyword::REMOTE_EXISTS_TEST},
      {"HTTPGETDATE u", TKeyword::HTTPGETDATE},
      {"HTTPGET u", TKeyword::HTTPGET},
      {"PROXYPASSWORD=x", TKeyword::PROXYPASSWORD_SET},
      {"port=21", TKeyword::PORT_SET},
      {"else", TKeyword::ELSE},
      {"HOSTTZDIFF 2", TKeyword::HOSTTZDIFF},
      {"; comment", TKeyword::COMMENT},
      {":label", TKeyword::LABEL},
      {"#include x.ftp", TKeyword::INCLUDE},
      {"NEXT i", TKeyword::NEXT},
      {"BEEPER", TKeyword::BEEP},
      {"SENDIFNEWER *.txt /in", TKeyword::SENDIFNEWER},
      {"sendifnew *.txt /in", TKeyword::SENDIFNEW},
      {"SENDIFOLDER *.txt /in", TKeyword::SENDIFOLDER},
  };
  // RecognizeKeyword returns a pointer to the matching table row, or null when none matches.
  for (const auto& c : cases) {
    const TKeywordRow* row = RecognizeKeyword(c.statement);
    ASSERT_NE(row, nullptr) << c.statement;
    EXPECT_EQ(row->keyword, c.keyword) << c.statement;
  }
}

TEST(ScriptKeywords, TestsWithABlankNeedIt) {
  // "NEXT" matched above only with its blank; "LETTER" does not match LET, and empty or unknown
  // statements give null.
  for (const char* s : {"NEXT", "LOG", "IF", "GOTO", "FOR", "", "UNKNOWN x", "LETTER"})
    EXPECT_EQ(RecognizeKeyword(s), nullptr) << s;
}

TEST(ScriptKeywords, EchoRules) {
  // A password statement echoes a fixed placeholder, never its value.
  EXPECT_EQ(RecognizeKeyword("PASSWORD=x")->echo, TEcho::Placeholder);
  EXPECT_EQ(RecognizeKeyword("PASSWORD=x")->placeholder, " Password <hidden>");
  EXPECT_EQ(RecognizeKeyword("RECVPASSWORD x")->placeholder, " RecvPassword <hidden>");
  EXPECT_EQ(RecognizeKeyword("IF success")->echo, TEcho::None);
  // SKIPCOMMANDLOG echoes nothing, while SKIPRESULTLOG echoes its statement.
  EXPECT_EQ(RecognizeKeyword("SKIPCOMMANDLOG")->echo, TEcho::None);
  EXPECT_EQ(RecognizeKeyword("SKIPRESULTLOG")->echo, TEcho::Statement);
  EXPECT_EQ(RecognizeKeyword("GET x")->family, TKeywordFamily::Transfer);
}

TEST(ScriptKeywords, TableTextsAreUpperCase) {
  for (const TKeywordRow& row : KeywordTable())
    for (char c : row.text) EXPECT_FALSE(c >= 'a' && c <= 'z') << row.text;
}
