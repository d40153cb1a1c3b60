// Lexer and recursive-descent parser of the math evaluator; emits postfix code.
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "runner/core/numbers_code.h"
#include "support/text.h"

namespace runner::numbers_code {

namespace {

// Deep nesting ("((((...") would otherwise exhaust the stack.
constexpr int kMaxDepth = 200;

// Div and Mod are kinds of their own because these operators are read out of runs of letters
// rather than from one symbol character. End is the default kind and is also what Next returns
// once the text is used up.
enum class TTokenKind { Number, Name, Symbol, Div, Mod, End };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  double Number = 0;
  std::string Text;  // the name upper-cased, or the symbol
  size_t Position = 0;  // from 1
};

// Thrown by the lexer and the parser at the first error. Compile catches it, so the rest of the
// text is never read.
struct TReject {
  std::string Message;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// Produces one token per call to Next. It keeps a reference to the text, so that string must
// outlive the lexer.
class TLexer {
 public:
  explicit TLexer(const std::string& text) : text_(text) {}

  // The order of the tests matters: DIV and MOD are tried before names. A name starting with them
  // splits, so "DIVISOR" lexes as DIV followed by the name ISOR.
  TToken Next() {
    while (pos_ < text_.size() && support::IsBlank(text_[pos_])) ++pos_;
    TToken t;
    t.Position = pos_ + 1;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    // A leading '.' starts a number only when a digit follows it, so ".5" reads as 0.5, while a
    // lone "." falls through to the invalid-character error.
    if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) return ReadNumber(t);
    if (OperatorWordAt(pos_, "DIV")) return Word(t, TTokenKind::Div, "DIV");
    if (OperatorWordAt(pos_, "MOD")) return Word(t, TTokenKind::Mod, "MOD");
    if (IsNameStart(c)) return ReadName(t);
    if (std::string_view("+-*/^(),").find(c) != std::string_view::npos) {
      t.Kind = TTokenKind::Symbol;
      t.Text = std::string(1, c);
      ++pos_;
      return t;
    }
    throw TReject{"Invalid character '" + std::string(1, c) + "' at position " + std::to_string(t.Position)};
  }

 private:
  // Blanks are removed before evaluation, so DIV and MOD are found inside runs of letters
  // ("10DIV3", "aMODb"); names never contain them.
  bool OperatorWordAt(size_t at, std::string_view word) const {
    return support::StartsText(word, std::string_view(text_).substr(at));
  }

  // Advancing by 3 works because both operator words are three letters long.
  TToken Word(TToken t, TTokenKind kind, const char* text) {
    t.Kind = kind;
    t.Text = text;
    pos_ += 3;
    return t;
  }

  TToken ReadNumber(TToken t) {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    }
    // An exponent only when digits follow: "2E3" is 2000, while "2E" stays 2 followed by E.
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      size_t p = pos_ + 1;
      if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
      if (p < text_.size() && IsDigit(text_[p])) {
        pos_ = p;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
      }
    }
    const std::string digits = text_.substr(start, pos_ - start);
    // errno is reset first so that an ERANGE left over from earlier cannot reject this number.
    // strtod also sets ERANGE on underflow, but that value is finite, so "1e-400" passes and only
    // an infinite "1e400" is rejected.
    errno = 0;
    t.Number = std::strtod(digits.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(t.Number)) throw TReject{"Number out of range: " + digits};
    t.Kind = TTokenKind::Number;
    t.Text = digits;
    return t;
  }

  // The first character is taken without the operator check because Next has already ruled out DIV
  // and MOD there. Later characters stop before either word, so "XDIV2" gives X, DIV, 2.
  TToken ReadName(TToken t) {
    const size_t start = pos_;
    ++pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_]) && !OperatorWordAt(pos_, "DIV") &&
           !OperatorWordAt(pos_, "MOD"))
      ++pos_;
    t.Kind = TTokenKind::Name;
    t.Text = support::UpperCase(std::string_view(text_).substr(start, pos_ - start));
    return t;
  }

  const std::string& text_;
  size_t pos_ = 0;
};

// Recursive descent with one method per precedence level, lowest first: Expression for + and -,
// Term for *, /, DIV and MOD, Unary for signs and ^, and Primary. Each level emits its operands
// before its operator, which yields postfix code. For example, "2+3*4" becomes 2 3 4 Multiply Add.
// token_ holds the one-token lookahead, and the constructor primes it.
class TParser {
 public:
  TParser(const std::string& text, const std::function<bool(const std::string&)>& isVariable, TCode& code)
      : lexer_(text), isVariable_(isVariable), code_(code) {
    Advance();
  }

  // The End check catches leftover text: "2 3" parses the 2 and then fails with "Operator expected
  // at position 3".
  void ParseAll() {
    if (token_.Kind == TTokenKind::End) throw TReject{"Empty expression"};
    Expression(0);
    if (token_.Kind != TTokenKind::End)
      throw TReject{"Operator expected at position " + std::to_string(token_.Position)};
  }

 private:
  void Advance() { token_ = lexer_.Next(); }
  bool IsSymbol(char c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }

  // The returned reference lets the caller fill in the operand field. It stays valid only until
  // the next emplace_back.
  TOp& Emit(TOpCode code) {
    code_.emplace_back();
    code_.back().Code = code;
    return code_.back();
  }

  // Depth grows once per Term-to-Unary step, per sign, per exponent and per parenthesis. More than
  // 200 levels rejects the expression before the stack can run out.
  void Enter(int depth) const {
    if (depth > kMaxDepth) throw TReject{"Expression nested too deeply"};
  }

  // The loop makes + and - left-associative: "8-3-2" emits 8 3 Subtract 2 Subtract, which is 3.
  void Expression(int depth) {
    Enter(depth);
    Term(depth);
    while (IsSymbol('+') || IsSymbol('-')) {
      const TOpCode op = IsSymbol('+') ? TOpCode::Add : TOpCode::Subtract;
      Advance();
      Term(depth);
      Emit(op);
    }
  }

  // This is also left-associative: "8/4/2" gives 1.
  void Term(int depth) {
    Unary(depth + 1);
    for (;;) {
      TOpCode op;
      if (IsSymbol('*')) op = TOpCode::Multiply;
      else if (IsSymbol('/')) op = TOpCode::Divide;
      else if (token_.Kind == TTokenKind::Div) op = TOpCode::IntDivide;
      else if (token_.Kind == TTokenKind::Mod) op = TOpCode::Modulo;
      else return;
      Advance();
      Unary(depth + 1);
      Emit(op);
    }
  }

  // A sign applies to everything after it, including a power, so "-2^2" emits 2 2 Power Negate,
  // which is -4. The exponent is parsed by Unary, so "2^-1" is 0.5 and "2^3^2" is 2^9, which is
  // 512.
  void Unary(int depth) {
    Enter(depth);
    if (IsSymbol('+') || IsSymbol('-')) {
      const bool negate = IsSymbol('-');
      Advance();
      Unary(depth + 1);
      if (negate) Emit(TOpCode::Negate);
      return;
    }
    Primary(depth);
    if (IsSymbol('^')) {  // right to left: the exponent is itself a unary expression
      Advance();
      Unary(depth + 1);
      Emit(TOpCode::Power);
    }
  }

  void Primary(int depth) {
    // The token is copied because Advance overwrites token_. Call and Variable still need the name
    // afterwards.
    const TToken t = token_;
    if (t.Kind == TTokenKind::Number) {
      Emit(TOpCode::Number).Number = t.Number;
      Advance();
    } else if (t.Kind == TTokenKind::Name) {
      Advance();
      if (IsSymbol('(')) Call(t, depth);
      else Variable(t);
    } else if (IsSymbol('(')) {
      Advance();
      Expression(depth + 1);
      ExpectClose();
    } else {
      throw TReject{"Operand expected at position " + std::to_string(t.Position)};
    }
  }

  // Unknown names are refused here, so the code only ever names variables that the caller's
  // predicate accepted.
  void Variable(const TToken& t) {
    if (!isVariable_(t.Text)) throw TReject{"Unknown variable: " + t.Text};
    Emit(TOpCode::Variable).Name = t.Text;
  }

  // Exactly Arity arguments are needed. "MAX(1)" finds ")" where a comma should be and fails with
  // "MAX needs 2 arguments", and "SIN(1,2)" fails with "SIN needs 1 argument". The Call op is
  // emitted after its arguments, leftmost first, which is the order Run reads them back in.
  void Call(const TToken& t, int depth) {
    const TFunction* fn = FindFunction(t.Text);
    if (fn == nullptr) throw TReject{"Unknown function: " + t.Text};
    Advance();  // the "("
    for (int i = 0; i < fn->Arity; ++i) {
      if (i > 0) {
        if (!IsSymbol(','))
          throw TReject{t.Text + " needs " + std::to_string(fn->Arity) + " arguments"};
        Advance();
      }
      Expression(depth + 1);
    }
    if (IsSymbol(','))
      throw TReject{t.Text + " needs " + std::to_string(fn->Arity) +
                    (fn->Arity == 1 ? " argument" : " arguments")};
    ExpectClose();
    Emit(TOpCode::Call).Function = fn;
  }

  void ExpectClose() {
    if (!IsSymbol(')')) throw TReject{"Missing ) at position " + std::to_string(token_.Position)};
    Advance();
  }

  TLexer lexer_;
  const std::function<bool(const std::string&)>& isVariable_;
  TCode& code_;
  TToken token_;
};

}  // namespace

// The code is cleared on entry and again on rejection, so a false return never leaves a partial
// program behind.
bool Compile(const std::string& text, const std::function<bool(const std::string&)>& isVariable,
             TCode& code, std::string& error) {
  code.clear();
  try {
    TParser parser(text, isVariable, code);
    parser.ParseAll();
    return true;
  } catch (const TReject& reject) {
    error = reject.Message;
    code.clear();
    return false;
  }
}

}  // namespace runner::numbers_code
