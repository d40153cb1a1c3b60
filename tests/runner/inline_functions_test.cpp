/*
 * Checks each inline rewrite that turns one script statement into another. These cover UPPER and
 * LOWER, the text functions SUBSTR, POSITION and LENGTH, //n// character codes, the file-name
 * functions resolved against a given directory, and the date functions. Each Apply function takes
 * the whole statement and returns it rewritten. Bad arguments raise ERunnerError with a message
 * that quotes the offending text. The date step also reports the original statement through a
 * TWriteLine callback.
 */
#include "runner/core/inline_functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/core/runner_error.h"

using namespace runner;

namespace {

struct Case {
  std::string input;
  std::string expected;
};

// Runs one rewrite over every case and names the failing input.
void ExpectAll(const std::vector<Case>& cases, std::string (*step)(const std::string&)) {
  for (const auto& c : cases) EXPECT_EQ(step(c.input), c.expected) << c.input;
}

TEST(InlineFunctions, CaseFunctions) {
  // Names match in any letter case, and only the call is replaced, so the rest of the line stays.
  // The inner call resolves before the outer one.
  ExpectAll({
                {"SEND UPPER(report.txt)", "SEND REPORT.TXT"},
                {"X LOWER(AB) and LOWER(CD)", "X ab and cd"},
                {"X lower(AB) UpPeR(cd)", "X ab CD"},
                {"GET UPPER(a.txt) local.txt", "GET A.TXT local.txt"},
                {"SEND UPPER(abc", "SEND AB"},  // no ")": the last character stands for it
                {"SEND UPPER(", "SEND "},
                {"UPPER(LOWER(Ab))", "AB"},
                {"no functions", "no functions"},
            },
            ApplyCaseFunctions);
}

TEST(InlineFunctions, TextFunctionsEndTheStatement) {
  // A text function's result replaces everything from its name to the end of the statement. SUBSTR
  // takes a 1-based start and a length, and quotes around the text are dropped. Worked: start 5,
  // length 10 on "abcdef" gives "ef", start 0 acts as 1, and a start past the end or a negative
  // length gives nothing.
  ExpectAll({
                {"MESSAGE SUBSTR(\"abcdef\", 2, 3)", "MESSAGE bcd"},
                {"MESSAGE substr(abcdef,5,10)", "MESSAGE ef"},
                {"MESSAGE SUBSTR(abc,4,1)", "MESSAGE "},
                {"MESSAGE SUBSTR(abc,0,2)", "MESSAGE ab"},
                {"MESSAGE SUBSTR(abc,2,-1)", "MESSAGE "},
            },
            ApplySubstr);
  // POSITION gives the 1-based index of the first match of the first argument in the second, and 0
  // when it is absent or empty.
  ExpectAll({
                {"MESSAGE POSITION(\"c\", \"abc\")", "MESSAGE 3"},
                {"MESSAGE POSITION(C, abc)", "MESSAGE 0"},  // case-sensitive
                {"MESSAGE POSITION(bc,abcbc)", "MESSAGE 2"},
                {"MESSAGE POSITION(\"\",abc)", "MESSAGE 0"},
                {"MESSAGE nothing", "MESSAGE nothing"},
            },
            ApplyPosition);
  // The argument is trimmed, stripped of quotes and runs to the last ")". So "a,b) tail" counts 9
  // characters.
  ExpectAll({
                {"MESSAGE LENGTH(\"abc\")", "MESSAGE 3"},
                {"MESSAGE length( a b )", "MESSAGE 3"},
                {"MESSAGE LENGTH(\"\")", "MESSAGE 0"},
                {"MESSAGE LENGTH(a,b) tail)", "MESSAGE 9"},  // everything up to the last ")"
            },
            ApplyLength);
}

TEST(InlineFunctions, SubstrIsRepeatedUntilNoneIsLeft) {
  // A result that holds "SUBSTR(" is read again; it has no commas, so it cannot convert.
  EXPECT_THROW(ApplySubstr("A SUBSTR(xSUBSTR(q,1,9)"), ERunnerError);
  // The lower-case "substr" has no "(", and the result "xsub" holds no call, so a single pass ends
  // here.
  EXPECT_EQ(ApplySubstr("A SUBSTR(xsubstr,1,4)"), "A xsub");
}

// A start that is no integer, a missing length, or both missing, each throw.
TEST(InlineFunctions, BadNumbersFailTheStep) {
  for (const char* bad : {"M SUBSTR(abc,x,2)", "M SUBSTR(abc,1)", "M SUBSTR(abc)"}) {
    EXPECT_THROW(ApplySubstr(bad), ERunnerError) << bad;
  }
  try {
    ApplySubstr("M SUBSTR(abc, one ,2)");
    ADD_FAILURE();
  } catch (const ERunnerError& e) {
    // The message quotes the argument trimmed of its spaces.
    EXPECT_STREQ(e.what(), "'one' is not a valid integer value");
  }
}

TEST(InlineFunctions, CharCodesOfEveryWidth) {
  // Between pairs of slashes, one to three digits with a value of 0 to 255 become that byte, and
  // anything else stays as written. Scanning resumes after the closing "//". So in "//13//10//"
  // the second code has lost its opening slashes and only CR is produced, and a produced "/" never
  // opens a code.
  ExpectAll({
                {"a//9//b", "a\tb"},
                {"a//09//b", "a\tb"},
                {"a//009//b", "a\tb"},
                {"//65////066////067//", "ABC"},
                {"//0//", std::string(1, '\0')},
                {"//255//", "\xff"},
                {"//256//", "//256//"},
                {"//0065//", "//0065//"},  // four digits are no code
                {"//13//10//", "\r10//"},
                {"//013////010//", "\r\n"},
                {"///13//", "/\r"},
                {"//47//47//", "/47//"},  // a produced "/" does not start another code
                {"http://example.test//x//", "http://example.test//x//"},
                {"//", "//"},
                {"//1", "//1"},
                {"", ""},
            },
            ApplyCharCodes);
}

TEST(InlineFunctions, FileNameFunctions) {
  // Stands for the current local directory that relative names are resolved against.
  const std::string dir = "/home/user/work";
  struct FileCase {
    const char* input;
    std::string expected;
  } cases[] = {
      {"LOCAL-COPY getfilename(/a/b.txt)", "LOCAL-COPY \"b.txt\""},
      {"LOCAL-COPY GetFileName(\"/a/my file.txt\") rest", "LOCAL-COPY \"my file.txt\""},
      {"M getfiledir(/a/b/c.txt)", "M \"/a/b\""},
      {"M getfiledir(/c.txt)", "M \"/\""},
      {"M getfiledir(c.txt)", "M \"/home/user/work\""},
      {"M getfileext(/a/b.tar.gz)", "M \".gz\""},
      {"M getfileext(/a.d/b)", "M \"\""},
      {"M getfilename(c.txt)", "M \"c.txt\""},
      {"M changefileext(/a/b.txt, .bak)", "M \"/a/b.bak\""},
      {"M changefileext(b.txt,\".old\")", "M \"/home/user/work/b.old\""},
      {"M changefileext(/a.d/b, .txt)", "M \"/a.d/b.txt\""},
      {"M changefileext(/a/b.txt)", "M \"/a/b\""},
      {"M getfilename(/a/b.txt", "M getfilename(/a/b.txt"},  // no ")": no change
      {"M getfiledir(/a/b.txt) getfilename(/c/d.txt)", "M \"/a\""},
  };
  // Results are quoted and end the statement, as "rest" shows. A bare name takes this directory,
  // "/c.txt" has "/" as its directory, and the extension is taken only from the last path
  // component. Without a new extension, changefileext just removes the old one.
  for (const auto& c : cases) EXPECT_EQ(ApplyFileNameFunctions(c.input, dir), c.expected) << c.input;
  // Each function once, in the order dir, name, ext, change: a later one sees the earlier result.
  EXPECT_EQ(ApplyFileNameFunctions("X getfilename(/p/q.txt) getfilename(/r/s.txt)", dir), "X \"q.txt\"");
  // getfiledir runs before getfilename, so the inner call is resolved first and swallows the outer
  // ")". That leaves getfilename without a closing bracket, so it is kept as text.
  EXPECT_EQ(ApplyFileNameFunctions("getfilename(getfiledir(/a/b/c.txt))", dir), "getfilename(\"/a/b\"");
}

TEST(InlineFunctions, DateFunctions) {
  struct DateCase {
    const char* input;
    const char* expected;
  } cases[] = {
      {"M DATETOJULIAN(2000-01-01)", "M 730135"},
      {"M JULIANTODATE(730135)", "M 2000-01-01"},
      {"M JULIANTODATE( \"730195\" ) x", "M 2000-03-01 x"},
      {"M MONTH(2000-03-07)/DAY(2000-03-07)/YEAR(2000-03-07)", "M 3/7/2000"},
      {"M year(00-03-07) year(68-1-1) year(69-1-1)", "M 2000 2068 1969"},
      {"M YEAR(1850-05-01)", "M 1850"},  // a full year is never moved by the window
      {"M DAYOFWEEK(2000-01-01) DAYOFWEEK(2000-01-02)", "M 7 1"},
      {"M JULIANTODATE(DATETOJULIAN(2000-01-01))", "M 2000-01-01"},  // inner name comes first
      {"M DAY(2000-01-05", "M DAY(2000-01-05"},  // no ")": that name is left
      {"M DAY(2000-01-05) MONTH(2000-02-01", "M 5 MONTH(2000-02-01"},
      {"M TODAY(2000-01-05)", "M TO5"},  // DAY( inside another word is found too
  };
  // Two-digit years are windowed, so 00 and 68 map into the 2000s and 69 into the 1900s. DAYOFWEEK
  // counts Sunday as 1, which makes Saturday 2000-01-01 a 7. A name is found even inside another
  // word.
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    // Every transcript line the date step writes must be of the execution kind.
    const TWriteLine write = [&](TranscriptKind kind, const std::string& t) {
      EXPECT_EQ(kind, TranscriptKind::trExecution);
      lines.push_back(t);
    };
    EXPECT_EQ(ApplyDateFunctions(c.input, write), c.expected) << c.input;
    const bool changed = std::string(c.input) != c.expected;
    // A changed statement writes exactly one line, the original in parentheses after a space. An
    // unchanged one writes nothing.
    EXPECT_EQ(lines, changed ? std::vector<std::string>{std::string(" (") + c.input + ")"} : std::vector<std::string>{})
        << c.input;
  }
}

TEST(InlineFunctions, BadDatesFailTheStep) {
  // Fails the test on any line, so a failing date step must report nothing before it throws.
  const TWriteLine none = [](TranscriptKind, const std::string&) { ADD_FAILURE() << "no line on failure"; };
  struct BadCase {
    const char* input;
    const char* message;
  } cases[] = {
      {"M DAY(yesterday)", "'yesterday' is not a valid date"},
      {"M MONTH(2001-02-29)", "'2001-02-29' is not a valid date"},
      {"M JULIANTODATE(12.5)", "'12.5' is not a valid integer value"},
      {"M JULIANTODATE(-4)", "'-4' is not a valid day number"},
      {"M DATETOJULIAN()", "'' is not a valid date"},
  };
  // -4 is a valid integer but no valid day number, so the message names the day number. An empty
  // argument is quoted as ''.
  for (const auto& c : cases) {
    try {
      ApplyDateFunctions(c.input, none);
      ADD_FAILURE() << c.input;
    } catch (const ERunnerError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
