#pragma once
// The script wizard without its window: the table of activities a user adds one at a time,
// the line each activity produces from its fields, the whole script Finish builds, and the
// dial-up and login fields the wizard remembers in the editor's settings file (sections
// "WizDial" and "WizLogin"). The dialog (editor/qt/script_wizard.*) builds its activity pages
// from the table and calls these functions, so every generated line is decided here.
// Tests: tests/editor/wizard_script_test.cpp
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace editor {

// What a field of an activity page is.
enum class TWizardField {
  None,
  Text,
  LocalFile,    // a line edit with a file picker
  LocalFolder,  // a line edit with a folder picker
  Number,       // whole seconds
  ServerTypes,  // a fixed list, shown disabled: the runner tells the server family itself
};
// When Submit appends the activity's lines.
enum class TWizardCondition { Always, FirstFilled, BothFilled };
// How the command line is built from the fields.
enum class TWizardLine {
  Arguments,   // the word, then each argument in double quotes, one blank apart
  Fixed,       // the word alone
  LocalCd,     // the word, then the folder quoted unless it starts with a double quote
  Label,       // ":" and the unquoted label
  Goto,        // " Goto" and the quoted label
  ServerType,  // " ServerType=" and the quoted type
  Send,        // empty destination: the name part of the local file
  Get,         // empty destination: the name part of the remote file
  Seconds,     // the word and the whole seconds; nothing for 0
  AllParams,   // the word and its two fixed parameter variables
};
// Which fields selecting the activity empties, and which one gets the focus.
enum class TWizardClear { Nothing, First, Both };
enum class TWizardFocus { First, Second, Submit, Nothing };
// What entering the second field puts there.
enum class TWizardSuggest {
  Nothing,
  NamePart,     // always: the name part of the unquoted first field
  WhenEmpty,    // when it is empty: the unquoted first field
};

struct TWizardActivity {
  std::string_view Item;  // the text in the list of commands, and of the comment line
  std::string_view Word;  // the command word (or the whole line for Fixed)
  TWizardLine Line = TWizardLine::Arguments;
  TWizardCondition Condition = TWizardCondition::FirstFilled;
  TWizardField First = TWizardField::Text;
  std::string_view FirstLabel = "";
  bool FirstUnquoted = true;  // one pair of enclosing double quotes is taken off the text
  TWizardField Second = TWizardField::None;
  std::string_view SecondLabel = "";
  bool SecondUnquoted = true;
  TWizardClear Clear = TWizardClear::Nothing;
  TWizardFocus Focus = TWizardFocus::First;
  TWizardSuggest Suggest = TWizardSuggest::Nothing;
  std::string_view Question = "";  // pages without fields ask or say this instead
  std::string_view Warning = "";
  std::string_view Initial = "";  // the first field's text when the dialog opens
};

// The 36 activities in the order of the list of commands.
std::span<const TWizardActivity> WizardActivities();

// The text of an activity page's fields.
struct TActivityFields {
  std::string First, Second;
};

// The text with one pair of enclosing double quotes taken off, when it has them.
std::string Unquoted(std::string_view text);
// What follows the last "/" of a path (the whole text when there is none). Local and remote
// paths both use "/"; a backslash is an ordinary file-name character.
std::string NamePart(std::string_view path);

// The lines Submit appends: "; " + the item text, then the command; none when the
// activity's condition does not hold (or the index is out of range).
std::vector<std::string> SubmitLines(std::size_t activity, const TActivityFields& fields);
// Entering an activity's second field may fill it in from the first (a destination name from
// the source); returns the second field's new text.
std::string SecondFieldOnEnter(std::size_t activity, const TActivityFields& fields);

// The wizard's pages apart from the activity list being edited.
inline constexpr std::string_view kWizardAnonymous = "anonymous";
inline constexpr std::string_view kWizardGuestPassword = "guest@example.com";

struct TWizardForm {
  std::vector<std::string> Description;
  bool DoNotDial = false;
  std::string DialEntry, DialUser, DialPass;
  std::string Host;
  std::string User{kWizardAnonymous};
  std::string Password{kWizardGuestPassword};
  std::string Port = "21";
  std::string Timeout = "60";
  bool ViaProxy = false;
  std::string Proxy;
  std::string ProxyPort = "21";
  std::vector<std::string> Activities;  // the lines Submit appended
};

// The script Finish writes.
std::vector<std::string> FinishScript(const TWizardForm& form);

// The editor options the dial-up fields start from when the settings file has none.
struct TWizardDialDefaults {
  bool AutoDial = false;
  std::string DialEntry, DialUser, DialPass;
};

// Whether the login password is remembered: only the address given for an anonymous login.
bool RemembersLoginPassword(const TWizardForm& form);

// Reads "WizDial" (defaults from the options) and "WizLogin" into the form. A stored dial-up
// password that cannot be read leaves the default in the field; the returned text says so
// (empty when everything was read).
std::string LoadWizardSettings(const std::string& settingsFile, const TWizardDialDefaults& defaults,
                               TWizardForm& form);
// Writes them back; the dial-up password scrambled, the login password only while remembered.
support::Status SaveWizardSettings(const std::string& settingsFile, const TWizardForm& form);

}  // namespace editor
