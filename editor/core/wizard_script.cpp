/*
 * Turns the wizard's pages into script text. A table of activities describes each statement the
 * command page can add; SubmitLines turns one activity's fields into a comment line and a
 * statement, and SecondFieldOnEnter fills a suggested second field. FinishScript wraps the
 * collected statements in the dial, login, connect and disconnect sections. LoadWizardSettings and
 * SaveWizardSettings keep the dial-up choices in an ini file, with the dial-up password stored as
 * scrambled hex, and also keep the login password for the anonymous login. Activity indices are
 * positions in the table, and WizardActivities and the two field functions share them.
 */
#include "editor/core/wizard_script.h"

#include <cmath>
#include <cstdlib>

#include "support/ini_file.h"
#include "support/scramble.h"
#include "support/text.h"

namespace editor {

namespace {

using enum TWizardField;
using enum TWizardLine;
using C = TWizardCondition;
using K = TWizardClear;
using F = TWizardFocus;
using S = TWizardSuggest;

// Three warning texts reused across entries; all four letter-case entries share kCaseWarning. Each
// breaks after its heading with a CR LF inside the text itself.
constexpr std::string_view kAsciiWarning =
    "Please Note:\r\n   Using ASCII transfer mode on a file containing NON-Text can result in a "
    "corrupted destination file!";
constexpr std::string_view kBinaryWarning =
    "Please Note:\r\n   Using BINARY transfer mode on Plain-Text documents may result in a "
    "corrupted destination file if transferred between unidentical platforms!";
constexpr std::string_view kCaseWarning =
    "Please Note:\r\n   Some operating systems, like f.ex. UNIX are case sensitive!";

// Each entry's position is the activity index that SubmitLines and SecondFieldOnEnter take, so
// inserting or reordering entries shifts every index a caller holds. Line picks the branch of
// CommandLine, Condition decides when a line is produced, and FirstUnquoted or SecondUnquoted
// decides whether a field loses one pair of enclosing quotes before it is quoted again.
constexpr TWizardActivity kActivities[] = {
    {.Item = "Change remote working directory", .Word = "Remote-CD",
     .FirstLabel = "Change remote Directory to:", .FirstUnquoted = false, .Clear = K::First},
    {.Item = "Change local working directory", .Word = "Local-CD", .Line = LocalCd,
     .First = LocalFolder, .FirstLabel = "Change local Directory to:", .Clear = K::First},
    {.Item = "Change to ASCII transfer", .Word = "ASCII", .Line = Fixed, .Condition = C::Always,
     .First = None, .Focus = F::Submit, .Question = "Change FTP mode to ASCII transfer?",
     .Warning = kAsciiWarning},
    {.Item = "Change to BINARY transfer", .Word = "BINARY", .Line = Fixed, .Condition = C::Always,
     .First = None, .Focus = F::Submit, .Question = "Change FTP mode to BINARY transfer?",
     .Warning = kBinaryWarning},
    {.Item = "Force LOWERcase letters in filenames", .Word = "FORCELOWERON", .Line = Fixed,
     .Condition = C::Always, .First = None, .Focus = F::Submit,
     .Question = "Force all LOWERcase letters in filenames?", .Warning = kCaseWarning},
    {.Item = "Force UPPERcase letters in filenames", .Word = "FORCEUPPERON", .Line = Fixed,
     .Condition = C::Always, .First = None, .Focus = F::Submit,
     .Question = "Force all UPPERcase letters in filenames?", .Warning = kCaseWarning},
    {.Item = "Stop forcing LOWERcase letters in filenames", .Word = "FORCELOWEROFF", .Line = Fixed,
     .Condition = C::Always, .First = None, .Focus = F::Submit,
     .Question = "Stop forcing all LOWERcase letters in filenames?", .Warning = kCaseWarning},
    {.Item = "Stop forcing UPPERcase letters in filenames", .Word = "FORCEUPPEROFF", .Line = Fixed,
     .Condition = C::Always, .First = None, .Focus = F::Submit,
     .Question = "Stop forcing all UPPERcase letters in filenames?", .Warning = kCaseWarning},
    {.Item = "Send a file to remote host", .Word = "send", .Line = Send, .First = LocalFile,
     .FirstLabel = "File to send to remote:", .Second = Text, .SecondLabel = "Destination name:",
     .SecondUnquoted = false, .Clear = K::Both, .Suggest = S::NamePart},
    {.Item = "Get a file from the remote host", .Word = "get", .Line = Get,
     .FirstLabel = "Filename to get from host::", .FirstUnquoted = false, .Second = LocalFile,
     .SecondLabel = "Local destination filename:", .Clear = K::Both, .Suggest = S::NamePart},
    {.Item = "Delete a remote file", .Word = "Remote-Delete", .FirstLabel = "Remote file to delete:",
     .FirstUnquoted = false, .Clear = K::First},
    {.Item = "Delete a local file", .Word = "Local-Delete", .First = LocalFile,
     .FirstLabel = "Local file to delete:", .Clear = K::First},
    {.Item = "Rename a remote file", .Word = "Remote-Rename", .Condition = C::BothFilled,
     .FirstLabel = "Remote file to rename:", .FirstUnquoted = false, .Second = Text,
     .SecondLabel = "Rename to:", .SecondUnquoted = false, .Clear = K::First},
    {.Item = "Rename a local file", .Word = "Local-Rename", .Condition = C::BothFilled,
     .First = LocalFile, .FirstLabel = "Local file to rename:", .Second = Text,
     .SecondLabel = "Rename to:", .SecondUnquoted = false, .Clear = K::Both,
     .Suggest = S::WhenEmpty},
    {.Item = "Execute a remote file", .Word = "Remote-Exec", .FirstLabel = "Remote file to execute:",
     .FirstUnquoted = false, .Clear = K::First},
    {.Item = "Execute a local file", .Word = "Local-Exec", .First = LocalFile,
     .FirstLabel = "Local file to execute:", .Clear = K::First},
    {.Item = "Execute a local file and wait for it to finish", .Word = "Local-ExecAndWait",
     .First = LocalFile, .FirstLabel = "Local file to execute and wait to finish:",
     .Clear = K::First},
    {.Item = "Send NEWER files", .Word = "SendIfNewer", .FirstLabel = "Path and files to send:",
     .Second = Text, .SecondLabel = "Remote directory:"},
    {.Item = "Send OLDER files", .Word = "SendIfOlder", .FirstLabel = "Path and files to send:",
     .Second = Text, .SecondLabel = "Remote directory:"},
    {.Item = "Retrieve NEWER files", .Word = "GetIfNewer",
     .FirstLabel = "Remote path and files to Retrieve:", .Second = Text,
     .SecondLabel = "Local directory:"},
    {.Item = "Retrieve OLDER files", .Word = "GetIfOlder",
     .FirstLabel = "Remote path and files to Retrieve:", .Second = Text,
     .SecondLabel = "Local directory:"},
    {.Item = "Send files and all subdirectories", .Word = "SendTree",
     .FirstLabel = "Local path and files to send:", .Second = Text,
     .SecondLabel = "Remote directory to send to:"},
    {.Item = "Retrieve files and all subdirectories", .Word = "GetTree",
     .FirstLabel = "Remote path and files to Retrieve:", .Second = Text,
     .SecondLabel = "Local directory to retrieve to:"},
    {.Item = "Wait while a local file does not exists", .Word = "WaitForFile",
     .FirstLabel = "Local file to wait for to exist:"},
    {.Item = "Wait for a specified number of seconds", .Word = "WaitSeconds", .Line = Seconds,
     .First = Number, .FirstLabel = "Number of seconds to wait:", .Initial = "10"},
    {.Item = "Create a new Local folder", .Word = "Local-MD",
     .FirstLabel = "Name of local folder to create:"},
    {.Item = "Create a new remote folder", .Word = "Remote-MD",
     .FirstLabel = "Name of remote folder to create:"},
    {.Item = "Copy file(s) locally", .Word = "Local-Copy",
     .FirstLabel = "Name and location of files to copy:", .Second = Text,
     .SecondLabel = "Destination location:"},
    {.Item = "Add a \"Jump-To-Label\"", .Word = ":", .Line = Label, .FirstLabel = "Jump-to label:",
     .Initial = "Jump1"},
    {.Item = "Jump unconditionally to a specified \"Jump-to-label\"", .Word = "Goto", .Line = Goto,
     .FirstLabel = "Jump-to label:", .Initial = "Jump1"},
    {.Item = "Set type of server (Unix,NT,VMS,etc...)", .Word = "ServerType=", .Line = ServerType,
     .First = ServerTypes, .FirstLabel = "Type of remote FTP server:", .Focus = F::Nothing},
    {.Item = "A Send-To menu-item command", .Word = "ALLPARAMS", .Line = AllParams,
     .Condition = C::Always, .First = None, .Focus = F::Nothing,
     .Question = "Press [Submit] to create the line..."},
    {.Item = "Resume sending a file", .Word = "Resume-Send",
     .FirstLabel = "Local path and file to Resume:", .Second = Text,
     .SecondLabel = "Destination file:"},
    {.Item = "Resume downloading a file", .Word = "Resume-Get",
     .FirstLabel = "Remote path and file to Resume:", .Second = Text,
     .SecondLabel = "Destination file:"},
    // The local file comes first in the line although the page focuses the remote one.
    {.Item = "Append sending file", .Word = "Append-Send",
     .FirstLabel = "Local path and file to send:", .Second = Text,
     .SecondLabel = "Remote file to append to:", .Focus = F::Second},
    {.Item = "Append downloading a file", .Word = "Append-Get",
     .FirstLabel = "Remote path and file to retrieve:", .Second = Text,
     .SecondLabel = "Local file to append to:"},
};
// Adding or removing an entry stops the build until this count is changed with it.
static_assert(std::size(kActivities) == 36);

// Wraps the text in double quotes as it is, without escaping: a value that already carries quotes
// keeps them inside the new pair, so "a" becomes ""a"".
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Whole seconds of the number field: the value truncated towards zero; 0 for no number.
long long WholeSeconds(const std::string& text) {
  // Trimmed first so that surrounding spaces do not fail the end-of-text check below.
  const std::string trimmed = support::Trim(text);
  char* end = nullptr;
  const double value = std::strtod(trimmed.c_str(), &end);
  // The whole trimmed text must parse as a finite number within 1e15 of zero, which keeps the cast
  // in long long's range: "10" gives 10, "2.9" gives 2, "-2.9" gives -2, while "10s", "abc" or an
  // empty field give 0.
  if (trimmed.empty() || end != trimmed.c_str() + trimmed.size() || !std::isfinite(value) ||
      std::fabs(value) > 1e15)
    return 0;
  return static_cast<long long>(value);
}

// Empty means zero length here, so a field holding only spaces counts as filled; Always ignores
// both fields.
bool ConditionHolds(const TWizardActivity& a, const TActivityFields& f) {
  switch (a.Condition) {
    case C::Always: return true;
    case C::FirstFilled: return !f.First.empty();
    case C::BothFilled: return !f.First.empty() && !f.Second.empty();
  }
  // Reached only for a Condition value outside the three named ones.
  return false;
}

// The command line of an activity whose condition holds; empty for none.
std::string CommandLine(const TWizardActivity& a, const TActivityFields& f) {
  const std::string word(a.Word);
  // first and second are the fields as the line will carry them; the LocalCd and Label branches
  // read f.First directly instead.
  const std::string first = a.FirstUnquoted ? Unquoted(f.First) : f.First;
  const std::string second = a.SecondUnquoted ? Unquoted(f.Second) : f.Second;
  switch (a.Line) {
    case Arguments:
      // One quoted argument, or two when the activity has a second field: word w with fields a and
      // b gives w "a" "b".
      return word + " " + Quoted(first) + (a.Second == None ? "" : " " + Quoted(second));
    case Fixed: return word;
    case LocalCd:
      // A first field that already starts with a quote is taken as typed, so a quoted folder is
      // not quoted twice; otherwise /tmp gives Local-CD "/tmp".
      return word + " " + (f.First.starts_with('"') ? f.First : Quoted(f.First));
    // The label is written bare after a colon with one pair of quotes removed, so "Jump1" and
    // Jump1 both give :Jump1.
    case Label: return ":" + Unquoted(f.First);
    // These two lines are built from literal text rather than the entry's Word, and both begin
    // with a space: Jump1 gives ' Goto "Jump1"'.
    case Goto: return " Goto " + Quoted(first);
    case ServerType: return " ServerType=" + Quoted(first);
    // The fallback names come from the path without its quotes, so a quoted path does not
    // leave its closing quote in the name.
    case Send:
      // With no destination, the name part of the first field is used: /home/u/a.txt gives send
      // "/home/u/a.txt" "a.txt".
      return word + " " + Quoted(first) + " " + Quoted(second.empty() ? NamePart(first) : second);
    case Get:
      // Get unquotes first itself before taking the name part, so the fallback name comes out
      // without quotes whether or not the table unquoted the field.
      return word + " " + Quoted(first) + " " +
             Quoted(second.empty() ? NamePart(Unquoted(first)) : second);
    case Seconds: {
      const long long seconds = WholeSeconds(f.First);
      // A wait of 0 whole seconds, which includes any field that is not a number, yields no line
      // and SubmitLines then returns nothing; a negative wait such as -3 still gives a line.
      return seconds == 0 ? "" : word + " " + Quoted(std::to_string(seconds));
    }
    // A fixed line whose two placeholders are written exactly as shown; the fields play no part in
    // it.
    case AllParams: return word + " \"%%ALLPAR%%\" \"%%NAMEPAR%%\"";
  }
  // Reached only for a Line value outside the named ones; the empty text makes SubmitLines return
  // no lines.
  return "";
}

}  // namespace

// The same table in the same order, so an index into this span is the activity index the functions
// below take.
std::span<const TWizardActivity> WizardActivities() { return kActivities; }

std::string Unquoted(std::string_view text) {
  // Removes one pair only, and only when both ends are quotes and the text has at least two
  // characters: ""a"" gives "a", while a lone quote or "ab stays as it is.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::string NamePart(std::string_view path) {
  // Splits only at '/', not at backslashes; a path ending in '/' gives an empty name, and a path
  // without '/' is returned whole.
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::vector<std::string> SubmitLines(std::size_t activity, const TActivityFields& fields) {
  // An index past the table yields no lines rather than an error.
  if (activity >= std::size(kActivities)) return {};
  const TWizardActivity& a = kActivities[activity];
  if (!ConditionHolds(a, fields)) return {};
  std::string line = CommandLine(a, fields);
  if (line.empty()) return {};
  // Two lines for the script, a comment naming the activity and then the statement: the ASCII
  // entry gives "; Change to ASCII transfer" and "ASCII".
  return {"; " + std::string(a.Item), std::move(line)};
}

// Gives the second field's new value when the user enters it; an index past the table or an
// activity that suggests nothing leaves the field unchanged.
std::string SecondFieldOnEnter(std::size_t activity, const TActivityFields& fields) {
  if (activity >= std::size(kActivities)) return fields.Second;
  switch (kActivities[activity].Suggest) {
    case S::Nothing: return fields.Second;
    // Split at "/" whether the path is local or remote.
    case S::NamePart: return NamePart(Unquoted(fields.First));
    // WhenEmpty fills only an empty second field, using the unquoted first field whole rather than
    // its name part.
    case S::WhenEmpty: return fields.Second.empty() ? Unquoted(fields.First) : fields.Second;
  }
  return fields.Second;
}

// Builds the script in a fixed order: the description as comments, the optional dial-up block, the
// login block, the optional proxy block, Dial, connect, the activity lines, disconnect and the
// optional Hangup. One DoNotDial value removes all three dial parts together.
std::vector<std::string> FinishScript(const TWizardForm& form) {
  std::vector<std::string> out;
  for (const auto& line : form.Description) out.push_back("; " + line);
  out.push_back("; ------");
  if (!form.DoNotDial) {
    // Passwords enter these lines in plain text and stay so in the returned lines.
    out.insert(out.end(), {"; Dial up to ISP:", "DialEntry=" + Quoted(form.DialEntry),
                           "DialLoginUser=" + Quoted(form.DialUser),
                           "DialLoginPassword=" + Quoted(form.DialPass), "; ------"});
  }
  // Timeout, unlike the other login values, is written without quotes, exactly as the form holds
  // it.
  out.insert(out.end(), {"Host=" + Quoted(form.Host), "Port=" + Quoted(form.Port),
                         "User=" + Quoted(form.User), "Password=" + Quoted(form.Password),
                         "Timeout=" + form.Timeout, "; ------"});
  if (form.ViaProxy) {
    // ProxyType is always written as 5, whatever proxy the form names.
    out.insert(out.end(), {"Proxy=" + Quoted(form.Proxy), "ProxyPort=" + Quoted(form.ProxyPort),
                           "ProxyType=5", "; ------"});
  }
  if (!form.DoNotDial)
    out.insert(out.end(),
               {"; ******* ...Dial up if not already connected to the Internet...", "Dial", "; ------"});
  out.insert(out.end(), {"; *******  Connect to FTP host...", "connect", "; ------",
                         "; *******  Command sequence..."});
  // form.Activities is copied without any check, so every text it holds goes into the script as a
  // line.
  out.insert(out.end(), form.Activities.begin(), form.Activities.end());
  // The empty string adds a blank line after disconnect.
  out.insert(out.end(), {"; ------", "; *******  Afterwards, disconnect from host!", "disconnect", ""});
  if (!form.DoNotDial)
    out.insert(out.end(), {"; *******  At last, Hangup Internet connection!", "Hangup", "; ------"});
  out.insert(out.end(), {"; ------", "; Script ends!"});
  return out;
}

// Only a login user matching kWizardAnonymous by support::SameText has its login password loaded
// and saved. form.User must be set before LoadWizardSettings, because that function reads the
// field and never sets it.
bool RemembersLoginPassword(const TWizardForm& form) {
  return support::SameText(form.User, kWizardAnonymous);
}

std::string LoadWizardSettings(const std::string& settingsFile, const TWizardDialDefaults& defaults,
                               TWizardForm& form) {
  // Fills the dial-up fields from the WizDial section, falling back to `defaults` for each missing
  // key. It returns a message for the user, which is empty when everything could be read; an
  // unreadable stored password does not stop the load.
  const support::TIniFile ini(settingsFile);
  form.DoNotDial = ini.ReadBool("WizDial", "Do not", defaults.AutoDial);
  form.DialEntry = ini.ReadString("WizDial", "Entry", defaults.DialEntry);
  form.DialUser = ini.ReadString("WizDial", "User", defaults.DialUser);
  std::string problem;
  form.DialPass = defaults.DialPass;
  // A missing Pass key is not a problem and keeps the defaults' password; only a present value
  // that cannot be unscrambled produces the message.
  if (ini.ValueExists("WizDial", "Pass")) {
    const std::string stored = ini.ReadString("WizDial", "Pass", "");
    // An odd digit count is not something the wizard wrote either.
    const auto plain = stored.size() % 2 == 0
                           ? support::UnscrambleFromHex(stored, support::PasswordKey)
                           : std::nullopt;
    if (plain)
      form.DialPass = *plain;
    else
      problem = "The dial-up password stored in " + settingsFile +
                " cannot be read; the password of the options is used.";
  }
  // The login password is read as stored text, without unscrambling, and the form's own password
  // stays when the key is missing.
  if (RemembersLoginPassword(form))
    form.Password = ini.ReadString("WizLogin", "Pass", form.Password);
  return problem;
}

support::Status SaveWizardSettings(const std::string& settingsFile, const TWizardForm& form) {
  // Writes the dial-up choices and the dial-up password scrambled to hex, then, for the anonymous
  // login only, the login password as plain text.
  support::TIniFile ini(settingsFile);
  // All four writes run while the braced list is built, before the loop checks any of them, so one
  // failed write does not stop the later ones; the loop then returns the first failing status in
  // list order.
  for (auto status : {ini.WriteBool("WizDial", "Do not", form.DoNotDial),
                      ini.WriteString("WizDial", "Entry", form.DialEntry),
                      ini.WriteString("WizDial", "User", form.DialUser),
                      ini.WriteString("WizDial", "Pass",
                                      support::ScrambleToHex(form.DialPass, support::PasswordKey))}) {
    if (!status) return status;
  }
  // For any other user, WizLogin is neither written nor removed, so a value stored earlier stays
  // in the file.
  if (RemembersLoginPassword(form)) return ini.WriteString("WizLogin", "Pass", form.Password);
  // A default-constructed Status once all four dial-up writes have passed the check.
  return {};
}

}  // namespace editor
