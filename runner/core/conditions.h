#pragma once
// IF conditions and operands: one comparison or one predicate (connected, success,
// local-exists(name), local-filesize(name), ...), optionally negated with "not ". LET on a text
// variable evaluates its value as an operand too. Questions about the FTP connection, dial-up
// and name look-ups go through IConditionQueries, which the engine side fills in.
// Tests: tests/runner/conditions_test.cpp
#include <string>

#include "runner/core/transcript_sink.h"

namespace runner {

class TVariableStore;

// What conditions ask of the world outside the runner core.
class IConditionQueries {
 public:
  virtual ~IConditionQueries() = default;
  virtual bool Connected() = 0;      // the FTP engine has a connection
  virtual bool DialConnected() = 0;  // a dial-up connection is up
  virtual bool RemoteExists(const std::string& name) = 0;
  virtual bool RemoteDirExists(const std::string& name) = 0;
  virtual long long RemoteFileSize(const std::string& name) = 0;  // -1 when unknown
  // A reverse look-up of the dotted IPv4 address finds a host name.
  virtual bool HasHostName(const std::string& dottedAddress) = 0;
  // A forward look-up of the name finds an address.
  virtual bool ResolvesToAddress(const std::string& name) = 0;
};

// The answers while no engine is attached: not connected, nothing remote exists, no look-ups.
class TOfflineQueries : public IConditionQueries {
 public:
  bool Connected() override { return false; }
  bool DialConnected() override { return false; }
  bool RemoteExists(const std::string&) override { return false; }
  bool RemoteDirExists(const std::string&) override { return false; }
  long long RemoteFileSize(const std::string&) override { return -1; }
  bool HasHostName(const std::string&) override { return false; }
  bool ResolvesToAddress(const std::string&) override { return false; }
};

// The runner services a condition uses; the runner builds one per statement (or keeps one).
struct TConditionContext {
  TVariableStore& Vars;         // HOST, CurrentLocalDir
  const bool& Success;          // the runner's Success flag
  TWriteLine Write;             // the existence tests' transcript lines
  IConditionQueries& Queries;
};

enum class TOperandType { Boolean, Text, Integer };

struct TOperand {
  std::string Value;  // "True"/"False", the text, or decimal digits
  TOperandType Type = TOperandType::Text;
};

// The operand's value and type. Throws ERunnerError only through the services it calls.
TOperand EvaluateOperand(const std::string& text, TConditionContext& context);
// The IF condition (the statement from its 4th character on). Throws ERunnerError on a type
// mismatch and on an integer comparison whose operands are not integers.
bool EvaluateCondition(const std::string& text, TConditionContext& context);

}  // namespace runner
