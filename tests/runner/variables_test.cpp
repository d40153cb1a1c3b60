/*
 * Checks TVariableStore. Names match without regard to letter case, values keep any bytes
 * including NUL, and numeric variables sit beside text ones under the same name. An entry keeps
 * the spelling of the name's first assignment. SetNumVar refuses names the evaluator cannot use
 * and explains why through its error string.
 */
#include "runner/core/variables.h"

#include <gtest/gtest.h>

using namespace runner;

TEST(Variables, TextVariablesAreCaseInsensitiveAndHoldAnyByte) {
  TVariableStore vars;
  vars.SetVar("Host", "ftp.example.test");
  EXPECT_EQ(vars.GetVar("HOST"), "ftp.example.test");
  EXPECT_EQ(vars.GetVar("host"), "ftp.example.test");
  vars.SetVar("HOST", "other");
  ASSERT_EQ(vars.Entries().size(), 1u);
  EXPECT_EQ(vars.Entries()[0].name, "Host");  // first assignment keeps its case
  EXPECT_EQ(vars.GetVar("nothing"), "");

  const std::string utf8 = "Gr\xc3\xbc\xc3\x9f\xc2\xb7 mid\xc2\xb7" "dot";  // holds 0xB7 bytes
  vars.SetVar("text", utf8);
  EXPECT_EQ(vars.GetVar("TEXT"), utf8);
  // The length argument keeps the embedded NUL, which a C string would cut off.
  vars.SetVar("nul", std::string("a\0b", 3));
  EXPECT_EQ(vars.GetVar("nul"), std::string("a\0b", 3));
}

TEST(Variables, SetVarTrimsNameAndDropsLet) {
  TVariableStore vars;
  // The "LET" word and the blanks around the name are removed before storing.
  vars.SetVar("  LET name  ", "  padded  ");
  EXPECT_EQ(vars.GetVar("NAME"), "padded");  // values read back trimmed
  EXPECT_EQ(vars.Entries()[0].value, "  padded  ");  // but are stored unchanged
  EXPECT_EQ(vars.GetVar(" name"), "");  // the name asked for is not trimmed
}

TEST(Variables, NumericVariablesWinOverText) {
  TVariableStore vars;
  std::string error;
  vars.SetVar("n", "text value");
  ASSERT_TRUE(vars.SetNumVar("n", 2.5, error));
  EXPECT_TRUE(vars.IsNumVar("N"));
  // ValueOf gives the numeric value, while GetVar still returns the text stored under the same
  // name.
  EXPECT_EQ(vars.ValueOf("n"), "2.5");
  EXPECT_EQ(vars.GetVar("REMOTENUMBER"), "2.5");
  EXPECT_EQ(vars.GetVar("n"), "text value");
  EXPECT_FALSE(vars.IsNumVar("m"));
}

TEST(Variables, NumericNamesMustSuitTheEvaluator) {
  TVariableStore vars;
  std::string error;
  // A leading digit, a '-', the words "modulo" and "xdivy", and an empty name are all refused, and
  // each refusal fills the error text.
  for (const char* bad : {"1abc", "a-b", "modulo", "xdivy", ""}) {
    EXPECT_FALSE(vars.SetNumVar(bad, 0, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
  for (const char* good : {"_x1", "A", "counter"}) EXPECT_TRUE(vars.SetNumVar(good, 0, error)) << good;
}
