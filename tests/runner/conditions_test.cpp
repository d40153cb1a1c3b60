/*
 * EvaluateCondition and EvaluateOperand are run against a context made of a variable store, a
 * success flag, a transcript callback and a query object. FakeQueries answers from its fields and
 * logs each question in asked, so tests see which lookups ran and in what order. The fixture
 * points CurrentLocalDir at a temporary folder holding the 5-byte data.txt and an empty
 * sub/inner.bin, and collects transcript lines in lines.
 */
#include "runner/core/conditions.h"

#include <gtest/gtest.h>

#include <vector>

#include "runner/core/runner_error.h"
#include "runner/core/variables.h"
#include "test_support/temp_dir.h"

using namespace runner;

namespace {

struct FakeQueries : IConditionQueries {
  bool connected = false, dialConnected = false, hostName = false, resolves = false;
  long long remoteSize = -1;
  std::vector<std::string> asked;

  bool Connected() override { return connected; }
  bool DialConnected() override { return dialConnected; }
  // Remote existence answers follow connected; a size is always asked for and answered with
  // remoteSize, whose default -1 is what a missing file gives.
  bool RemoteExists(const std::string& n) override { return Ask("exists " + n, connected); }
  bool RemoteDirExists(const std::string& n) override { return Ask("direxists " + n, connected); }
  long long RemoteFileSize(const std::string& n) override { return Ask("size " + n, true) ? remoteSize : -1; }
  bool HasHostName(const std::string& a) override { return Ask("reverse " + a, hostName); }
  bool ResolvesToAddress(const std::string& n) override { return Ask("forward " + n, resolves); }
  bool Ask(const std::string& what, bool answer) {
    asked.push_back(what);
    return answer;
  }
};

class ConditionsTest : public ::testing::Test {
 protected:
  ConditionsTest() {
    vars.SetVar("CurrentLocalDir", temp.Str());
    temp.WriteFile("data.txt", "12345");
    temp.WriteFile("sub/inner.bin", "");
  }

  // Condition and Operand run a text against the fixture's shared context.
  bool Condition(const std::string& text) { return EvaluateCondition(text, context); }
  TOperand Operand(const std::string& text) { return EvaluateOperand(text, context); }

  testing_support::TTempDir temp;
  TVariableStore vars;
  bool success = true;
  FakeQueries queries;
  std::vector<std::string> lines;
  // Members initialize in declaration order, so everything context is built from already exists;
  // cases below change success and the query fields afterwards and expect the change to be seen.
  TConditionContext context{vars, success, [this](TranscriptKind, const std::string& t) { lines.push_back(t); },
                            queries};
};

struct ConditionCase {
  const char* condition;
  bool expected;
};

TEST_F(ConditionsTest, ComparisonsByType) {
  // Text comparison is bytewise: 'a' (0x61) sorts above 'B' (0x42), and the lead byte 0xC3 sorts
  // above 'z'. "010" is still decimal, while "$10" and "0x10" are hexadecimal 16. A trailing then
  // is dropped whatever its case.
  const ConditionCase cases[] = {
      // integers compare as numbers, texts byte by byte and case-sensitively
      {"9 > 10", false},          {"9 < 10", true},           {"010 = 10", true},
      {"$10 = 16", true},         {"0x10 = 16", true},        {"-3 < 2", true},
      {"5 <= 5", true},           {"5 >= 6", false},          {"5 != 5", false},
      {"abc < abd", true},        {"smith = \"Smith\"", false}, {"Smith = \"Smith\"", true},
      {"a > B", true},            {"\xc3\xa9 > z", true},     {"\"a b\" = a b", true},
      {"x != y", true},           {"9x > 10x", true},         // texts: "9" sorts after "1"
      // one text operand is true only when empty
      {"", true},                 {"abc", false},             {"\"\"", true},
      // the operator that comes first in the search order decides, wherever it stands
      {"a=b!=c", true},           // splits at "!=": "a=b" versus "c"
      {"b<a=b<a", true},          // splits at "=": "b<a" versus "b<a"
      {"x => x", false},          // splits at "=": "x" versus "> x"
      {"8 = 8 then", true},       {"8 = 9 THEN", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Condition(c.condition), c.expected) << c.condition;
}

TEST_F(ConditionsTest, FailingConditions) {
  struct Case {
    const char* condition;
    const char* message;
  } cases[] = {
      {"abc > 10", "Error in \"IF\" expression evaluation: Value types mismatch..."},
      {"3 =< 4", "Error in \"IF\" expression evaluation: Value types mismatch..."},
      {"success = 1", "Error in \"IF\" expression evaluation: Value types mismatch..."},
      {"not 5 > 3", "Error in \"IF\" expression evaluation: Value types mismatch..."},
      {"5", "'' is not a valid integer value"},  // lone integer: no right operand to convert
      {"local-filesize(data.txt)", "'' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    // ADD_FAILURE lets the remaining rows run, and the message must match exactly; "3 =< 4" splits
    // at "=" into "3" and "< 4", an integer against text.
    try {
      Condition(c.condition);
      ADD_FAILURE() << c.condition << " did not fail";
    } catch (const ERunnerError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.condition;
    }
  }
}

// As plain text "successful" would be false, so it is read as the success predicate; compared
// predicates give true only when both hold, which makes "connected != success" true too.
TEST_F(ConditionsTest, PredicatesAndNegation) {
  struct Case {
    bool connected, success;
    const char* condition;
    bool expected;
  } cases[] = {
      {false, true, "connected", false},          {false, true, "not connected", true},
      {true, true, "Connected", true},            {true, true, "NOT CONNECTED", false},
      {false, true, "success THEN", true},        {false, false, "success then", false},
      {false, false, "not success", true},        {false, true, "successful", true},
      // predicates compared with each other: both must hold, whatever the operator
      {true, true, "connected = success", true},  {true, false, "connected = success", false},
      {false, false, "connected = success", false}, {true, true, "connected != success", true},
      {false, false, "not connected = not success", true},
      {false, true, "winnt", false},              {false, true, "not win2000", true},
      {false, true, "dialconnected", false},
  };
  for (const auto& c : cases) {
    queries.connected = c.connected;
    success = c.success;
    EXPECT_EQ(Condition(c.condition), c.expected) << c.condition << " connected=" << c.connected
                                                  << " success=" << c.success;
  }
}

TEST_F(ConditionsTest, LocalPredicatesUseTheCurrentLocalDir) {
  const std::string dir = temp.Str();
  // Names resolve in CurrentLocalDir after quotes are removed, with * and ? as wildcards.
  // local-exists also accepts folders, while filesize gives -1 for a folder or a missing file.
  // Empty or blank names match nothing.
  const ConditionCase cases[] = {
      {"local-exists(data.txt)", true},       {"local-exists(\"data.txt\")", true},
      {"local-exists(missing.txt)", false},   {"not local-exists(missing.txt)", true},
      {"local-exists(*.txt)", true},          {"local-exists(d?ta.*)", true},
      {"local-exists(sub)", true},            {"local-direxists(sub)", true},
      {"local-direxists(data.txt)", false},   {"local-direxists(s*)", true},
      {"local-filesize(data.txt) = 5", true}, {"local-filesize(data.txt) > 10", false},
      {"local-filesize(missing) = -1", true}, {"local-filesize(sub) = -1", true},
      {"local-filesize(sub/inner.bin) = 0", false},  // a "/" makes the name absolute
      // An empty name is no file, not the current folder.
      {"local-exists()", false},              {"local-exists(\"\")", false},
      {"local-exists( )", false},             {"not local-exists()", true},
      {"local-direxists()", false},           {"local-filesize() = -1", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Condition(c.condition), c.expected) << c.condition;

  lines.clear();
  Condition("local-exists(data.txt)");
  Condition("local-direxists(nothing)");
  // Transcript lines report the name joined to CurrentLocalDir with a '/'.
  EXPECT_EQ(lines, (std::vector<std::string>{"   ---> Local file \"" + dir + "/data.txt\" exists!",
                                             "   ---> No Local directory \"" + dir + "/nothing\"!"}));
  // Given the absolute path, the empty file in sub is found and has size 0.
  EXPECT_TRUE(Condition("local-filesize(" + dir + "/sub/inner.bin) = 0"));
}

TEST_F(ConditionsTest, RemotePredicatesAskTheEngineSide) {
  queries.connected = true;
  queries.remoteSize = 1234;
  // Quotes are stripped before asking, a trailing '/' is kept, and a name with no closing
  // parenthesis runs to the end of the text.
  EXPECT_TRUE(Condition("remote-exists(\"my file.txt\")"));
  EXPECT_TRUE(Condition("remote-direxists(/pub/)"));
  EXPECT_TRUE(Condition("remote-filesize(big.zip) >= 1000"));
  EXPECT_TRUE(Condition("remote-exists(no close"));
  EXPECT_EQ(queries.asked, (std::vector<std::string>{"exists my file.txt", "direxists /pub/", "size big.zip",
                                                      "exists no close"}));
  // TOfflineQueries reports no connection, no remote file and a size of -1.
  TOfflineQueries offline;
  TConditionContext offlineContext{vars, success, context.Write, offline};
  EXPECT_FALSE(EvaluateCondition("remote-exists(a)", offlineContext));
  EXPECT_FALSE(EvaluateCondition("connected", offlineContext));
  EXPECT_TRUE(EvaluateCondition("remote-filesize(a) = -1", offlineContext));
}

TEST_F(ConditionsTest, AvailabilityOfHost) {
  struct Case {
    const char* host;
    bool hostName, resolves;
    const char* condition;
    bool expected;
    const char* asked;  // what the look-up side was asked, "" for nothing
  } cases[] = {
      {"127.0.0.1", false, false, "ipavailable", true, ""},
      {"10.1.2.3", true, false, "ipavailable", true, "reverse 10.1.2.3"},
      {"10.1.2.3", false, false, "ipavailable", false, "reverse 10.1.2.3"},
      {"ftp.example.test", true, true, "ipavailable", false, ""},
      {"", true, true, "hostavailable", false, ""},
      {"10.1.2.3", false, false, "hostavailable", true, ""},
      {"ftp.example.test", false, true, "hostavailable", true, "forward ftp.example.test"},
      {"ftp.example.test", false, false, "not hostavailable", true, "forward ftp.example.test"},
  };
  for (const auto& c : cases) {
    vars.SetVar("HOST", c.host);
    queries.hostName = c.hostName;
    queries.resolves = c.resolves;
    queries.asked.clear();
    EXPECT_EQ(Condition(c.condition), c.expected) << c.host << " " << c.condition;
    // Only the first question is compared; an empty expectation means none was asked.
    EXPECT_EQ(queries.asked.empty() ? std::string() : queries.asked[0], c.asked) << c.host;
  }
}

// Inside quotes a doubled '' becomes '"', and quoting does not stop "-7" from being an integer.
// Predicates give True or False, "not" before an integer function is dropped, and a 20-digit
// number stays text.
TEST_F(ConditionsTest, OperandsForLet) {
  struct Case {
    const char* operand;
    const char* value;
    TOperandType type;
  } cases[] = {
      {"hello world", "hello world", TOperandType::Text},
      {"\"a ''quoted'' word\"", "a \"quoted\" word", TOperandType::Text},
      {"  42  ", "42", TOperandType::Integer},
      {"\"-7\"", "-7", TOperandType::Integer},
      {"connected", "False", TOperandType::Boolean},
      {"not connected", "True", TOperandType::Boolean},
      {"not found", "not found", TOperandType::Text},  // "not" only negates predicates
      {"local-filesize(data.txt)", "5", TOperandType::Integer},
      {"not local-filesize(data.txt)", "5", TOperandType::Integer},
      {"local-filesize(missing)", "-1", TOperandType::Integer},
      {"99999999999999999999", "99999999999999999999", TOperandType::Text},
  };
  for (const auto& c : cases) {
    const TOperand op = Operand(c.operand);
    EXPECT_EQ(op.Value, c.value) << c.operand;
    EXPECT_EQ(op.Type, c.type) << c.operand;
  }
}

}  // namespace
