// The script wizard's generated lines: each activity's line from its fields, the script
// Finish writes, and the fields the wizard keeps in the settings file.
#include "editor/core/wizard_script.h"

#include <gtest/gtest.h>

#include "editor/core/syntax_check.h"
#include "support/ini_file.h"
#include "support/scramble.h"
#include "test_support/temp_dir.h"

namespace {

using editor::SubmitLines;
using editor::TActivityFields;
using editor::WizardActivities;

// One call of SubmitLines: an index into WizardActivities() and the two field values the wizard
// holds.
struct TSubmitCase {
  const char* name;
  size_t activity;
  TActivityFields fields;
  const char* line;  // the command line; nullptr when nothing is appended
};

// Rules these rows pin down: an empty first field writes nothing; Remote-CD wraps the text in
// quotes as it stands, while Local-CD, Local-Delete and the label drop quotes already there; send
// and get fall back to a file name taken after the last "/", so a backslash path stays whole;
// WaitSeconds truncates 2.9 to 2 and writes nothing below 1 or for text that is not a number;
// index 36 lies past the table.
const TSubmitCase kSubmitCases[] = {
    {"remote cd", 0, {"/pub", ""}, "Remote-CD \"/pub\""},
    {"remote cd keeps quotes", 0, {"\"/pub\"", ""}, "Remote-CD \"\"/pub\"\""},
    {"remote cd empty", 0, {"", ""}, nullptr},
    {"local cd", 1, {"/home/a b", ""}, "Local-CD \"/home/a b\""},
    {"local cd already quoted", 1, {"\"/home/a b\"", ""}, "Local-CD \"/home/a b\""},
    {"local cd empty", 1, {"", ""}, nullptr},
    {"ascii", 2, {"", ""}, "ASCII"},
    {"binary", 3, {"", ""}, "BINARY"},
    {"lower on", 4, {"", ""}, "FORCELOWERON"},
    {"upper on", 5, {"", ""}, "FORCEUPPERON"},
    {"lower off", 6, {"", ""}, "FORCELOWEROFF"},
    {"upper off", 7, {"", ""}, "FORCEUPPEROFF"},
    {"send with name", 8, {"/data/a.txt", "b.txt"}, "send \"/data/a.txt\" \"b.txt\""},
    {"send fallback name", 8, {"/data/a.txt", ""}, "send \"/data/a.txt\" \"a.txt\""},
    // The name comes from the path without its quotes: no stray quote in the name.
    {"send quoted fallback", 8, {"\"/data/my file.txt\"", ""},
     "send \"/data/my file.txt\" \"my file.txt\""},
    {"send backslash is a name character", 8, {"C:\\data\\a.txt", ""},
     "send \"C:\\data\\a.txt\" \"C:\\data\\a.txt\""},
    {"send empty", 8, {"", "b.txt"}, nullptr},
    {"get with name", 9, {"/pub/x.zip", "/tmp/y.zip"}, "get \"/pub/x.zip\" \"/tmp/y.zip\""},
    // Remote paths split at "/".
    {"get fallback name", 9, {"/pub/dir/x.zip", ""}, "get \"/pub/dir/x.zip\" \"x.zip\""},
    {"get quoted fallback", 9, {"\"/pub/a b.zip\"", ""}, "get \"\"/pub/a b.zip\"\" \"a b.zip\""},
    {"get empty", 9, {"", "y"}, nullptr},
    {"remote delete", 10, {"old.txt", ""}, "Remote-Delete \"old.txt\""},
    {"local delete", 11, {"\"/tmp/x\"", ""}, "Local-Delete \"/tmp/x\""},
    {"remote rename", 12, {"a", "b"}, "Remote-Rename \"a\" \"b\""},
    {"remote rename needs both", 12, {"a", ""}, nullptr},
    {"local rename", 13, {"\"/tmp/a\"", "/tmp/b"}, "Local-Rename \"/tmp/a\" \"/tmp/b\""},
    {"local rename needs both", 13, {"", "/tmp/b"}, nullptr},
    {"remote exec", 14, {"run.sh", ""}, "Remote-Exec \"run.sh\""},
    {"local exec", 15, {"/bin/true", ""}, "Local-Exec \"/bin/true\""},
    {"local exec and wait", 16, {"/bin/true", ""}, "Local-ExecAndWait \"/bin/true\""},
    {"send newer", 17, {"\"/d/*.txt\"", "/in"}, "SendIfNewer \"/d/*.txt\" \"/in\""},
    {"send newer empty destination", 17, {"/d/*.txt", ""}, "SendIfNewer \"/d/*.txt\" \"\""},
    {"send newer empty", 17, {"", "/in"}, nullptr},
    {"send older", 18, {"/d/*", "/in"}, "SendIfOlder \"/d/*\" \"/in\""},
    {"get newer", 19, {"/out/*", "/d"}, "GetIfNewer \"/out/*\" \"/d\""},
    {"get older", 20, {"/out/*", "/d"}, "GetIfOlder \"/out/*\" \"/d\""},
    {"send tree", 21, {"/d/*", "/in"}, "SendTree \"/d/*\" \"/in\""},
    {"get tree", 22, {"/out/*", "/d"}, "GetTree \"/out/*\" \"/d\""},
    {"wait for file", 23, {"/tmp/flag", ""}, "WaitForFile \"/tmp/flag\""},
    {"wait seconds", 24, {"10", ""}, "WaitSeconds \"10\""},
    {"wait seconds truncated", 24, {"2.9", ""}, "WaitSeconds \"2\""},
    {"wait zero seconds", 24, {"0", ""}, nullptr},
    {"wait below one second", 24, {"0.5", ""}, nullptr},
    {"wait no number", 24, {"soon", ""}, nullptr},
    {"local md", 25, {"/tmp/new", ""}, "Local-MD \"/tmp/new\""},
    {"remote md", 26, {"new", ""}, "Remote-MD \"new\""},
    {"local copy", 27, {"/a/*", "/b"}, "Local-Copy \"/a/*\" \"/b\""},
    {"label", 28, {"Jump1", ""}, ":Jump1"},
    {"label unquoted", 28, {"\"Jump1\"", ""}, ":Jump1"},
    {"label empty", 28, {"", ""}, nullptr},
    {"goto", 29, {"Jump1", ""}, " Goto \"Jump1\""},
    {"server type", 30, {"UNIX", ""}, " ServerType=\"UNIX\""},
    {"server type not chosen", 30, {"", ""}, nullptr},
    {"send-to parameters", 31, {"", ""}, "ALLPARAMS \"%%ALLPAR%%\" \"%%NAMEPAR%%\""},
    {"resume send", 32, {"/d/big", "big"}, "Resume-Send \"/d/big\" \"big\""},
    {"resume get", 33, {"big", "/d/big"}, "Resume-Get \"big\" \"/d/big\""},
    // The local file (first row) before the remote one (second row).
    {"append send", 34, {"/d/log", "all.log"}, "Append-Send \"/d/log\" \"all.log\""},
    {"append send needs the local file", 34, {"", "all.log"}, nullptr},
    {"append get", 35, {"all.log", "/d/log"}, "Append-Get \"all.log\" \"/d/log\""},
    {"out of range", 36, {"x", "y"}, nullptr},
};

// Each command comes after a comment line made of "; " and the activity's Item text, so a result
// that is not empty has exactly those two lines.
TEST(WizardScript, EachActivityWritesItsCommentAndLine) {
  for (const auto& c : kSubmitCases) {
    const auto lines = SubmitLines(c.activity, c.fields);
    if (!c.line) {
      EXPECT_TRUE(lines.empty()) << c.name;
      continue;
    }
    // ASSERT stops this case before lines[1] is read from a shorter result.
    ASSERT_EQ(lines.size(), 2u) << c.name;
    EXPECT_EQ(lines[0], "; " + std::string(WizardActivities()[c.activity].Item)) << c.name;
    EXPECT_EQ(lines[1], c.line) << c.name;
  }
}

TEST(WizardScript, TableMatchesTheListOfCommands) {
  const auto table = WizardActivities();
  // 36 entries means indexes 0 to 35, which is why index 36 in kSubmitCases writes nothing.
  ASSERT_EQ(table.size(), 36u);
  EXPECT_EQ(table[0].Item, "Change remote working directory");
  EXPECT_EQ(table[28].Item, "Add a \"Jump-To-Label\"");
  EXPECT_EQ(table[29].Item, "Jump unconditionally to a specified \"Jump-to-label\"");
  EXPECT_EQ(table[35].Item, "Append downloading a file");
  // Every activity that has a field says what it is.
  for (const auto& a : table) {
    // A field whose kind is not None must carry the label the wizard shows beside it.
    EXPECT_TRUE(a.First == editor::TWizardField::None || !a.FirstLabel.empty()) << a.Item;
    EXPECT_TRUE(a.Second == editor::TWizardField::None || !a.SecondLabel.empty()) << a.Item;
  }
}

// The suggestion differs by activity: send replaces even a typed "old" with the file name of the
// unquoted path; get takes the part after the last "/"; local rename copies the unquoted source
// only into an empty field and keeps a typed one; remote rename suggests nothing.
TEST(WizardScript, SecondFieldIsSuggestedFromTheFirst) {
  struct {
    const char* name;
    size_t activity;
    TActivityFields fields;
    const char* second;
  } cases[] = {
      {"send: name of the unquoted local path", 8, {"\"/data/a b.txt\"", "old"}, "a b.txt"},
      {"get: remote path split at slash", 9, {"/pub/dir/x.zip", ""}, "x.zip"},
      {"get: quoted remote path", 9, {"\"/pub/x y.zip\"", ""}, "x y.zip"},
      {"local rename: the source when empty", 13, {"\"/tmp/a\"", ""}, "/tmp/a"},
      {"local rename: a typed name stays", 13, {"/tmp/a", "/tmp/b"}, "/tmp/b"},
      {"remote rename: nothing suggested", 12, {"a", ""}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(editor::SecondFieldOnEnter(c.activity, c.fields), c.second) << c.name;
}

// The host block of a default form: empty host, port 21, an anonymous login with the default
// password, an unquoted timeout of 60, then a separator.
const std::vector<std::string> kHostBlock = {
    "Host=\"\"", "Port=\"21\"", "User=\"anonymous\"", "Password=\"guest@example.com\"",
    "Timeout=60", "; ------"};

// Joins groups of lines in the order given, so an expected script can be written block by block.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A default form dials: the dial block with an empty entry, user and password, then the host
// block, then Dial, connect, an empty command sequence, disconnect, a blank line, Hangup and the
// closing comments.
TEST(WizardScript, FinishWithDefaults) {
  const editor::TWizardForm form;
  const auto expected = Joined({
      {"; ------", "; Dial up to ISP:", "DialEntry=\"\"", "DialLoginUser=\"\"",
       "DialLoginPassword=\"\"", "; ------"},
      kHostBlock,
      {"; ******* ...Dial up if not already connected to the Internet...", "Dial", "; ------",
       "; *******  Connect to FTP host...", "connect", "; ------", "; *******  Command sequence...",
       "; ------", "; *******  Afterwards, disconnect from host!", "disconnect", "",
       "; *******  At last, Hangup Internet connection!", "Hangup", "; ------", "; ------",
       "; Script ends!"},
  });
  EXPECT_EQ(editor::FinishScript(form), expected);
}

// DoNotDial drops the dial block and the Dial and Hangup steps, so "ignored" appears nowhere. Each
// Description line becomes a comment, the empty one giving "; ". ViaProxy adds a proxy block with
// ProxyType=5 after the host block, and Activities go in unchanged after the command sequence
// header.
TEST(WizardScript, FinishWithoutDialUpWithProxyAndActivities) {
  editor::TWizardForm form;
  form.Description = {"Nightly upload", ""};
  form.DoNotDial = true;
  form.DialEntry = "ignored";
  form.Host = "ftp.example.org";
  form.User = "alice";
  form.Password = "s3cret";
  form.Port = "2121";
  form.Timeout = "30";
  form.ViaProxy = true;
  form.Proxy = "proxy.lan";
  form.ProxyPort = "8021";
  // The activities are the two lines SubmitLines writes for Remote-CD: its comment and its
  // command.
  form.Activities = SubmitLines(0, {"/pub", ""});
  const auto expected = Joined({
      {"; Nightly upload", "; ", "; ------"},
      {"Host=\"ftp.example.org\"", "Port=\"2121\"", "User=\"alice\"", "Password=\"s3cret\"",
       "Timeout=30", "; ------"},
      {"Proxy=\"proxy.lan\"", "ProxyPort=\"8021\"", "ProxyType=5", "; ------"},
      {"; *******  Connect to FTP host...", "connect", "; ------", "; *******  Command sequence...",
       "; Change remote working directory", "Remote-CD \"/pub\"", "; ------",
       "; *******  Afterwards, disconnect from host!", "disconnect", "", "; ------",
       "; Script ends!"},
  });
  EXPECT_EQ(editor::FinishScript(form), expected);
}

// Every line the wizard can write is a statement the runner knows.
TEST(WizardScript, GeneratedScriptPassesTheSyntaxCheck) {
  // DialEntry "Office" is the one name the lookup below accepts, and ViaProxy brings the proxy
  // lines into the check as well.
  editor::TWizardForm form;
  form.DialEntry = "Office";
  form.ViaProxy = true;
  // Every row is appended, and rows that write nothing add no lines, so the script holds each
  // command the wizard can produce.
  for (const auto& c : kSubmitCases) {
    const auto lines = SubmitLines(c.activity, c.fields);
    form.Activities.insert(form.Activities.end(), lines.begin(), lines.end());
  }
  const auto script = editor::FinishScript(form);
  const auto result =
      editor::CheckSyntax(script, [](std::string_view name) { return name == "Office"; });
  // On failure the report names the first line the check refused.
  EXPECT_FALSE(result.error) << editor::SyntaxReport(result, script);
}

// With nothing stored, loading returns no problem and takes the dial fields from the defaults, and
// DoNotDial comes out true although AutoDial is true. Saving stores the dial password under
// [WizDial] Pass as ScrambleToHex with PasswordKey, so the plain text never appears in the file,
// and loading turns it back.
TEST(WizardScript, SettingsRoundTripWithTheDialPasswordScrambled) {
  testing_support::TTempDir dir;
  const std::string ini = dir.Str() + "/oltavo.ini";
  const editor::TWizardDialDefaults defaults{.AutoDial = true, .DialEntry = "Office",
                                             .DialUser = "bob", .DialPass = "optpass"};
  editor::TWizardForm form;
  EXPECT_EQ(editor::LoadWizardSettings(ini, defaults, form), "");
  // Nothing stored: the options.
  EXPECT_TRUE(form.DoNotDial);
  EXPECT_EQ(form.DialEntry, "Office");
  EXPECT_EQ(form.DialUser, "bob");
  EXPECT_EQ(form.DialPass, "optpass");
  EXPECT_EQ(form.Password, "guest@example.com");

  form.DoNotDial = false;
  form.DialEntry = "Home";
  form.DialUser = "carol";
  form.DialPass = "dialsecret";
  form.Password = "me@example.net";
  ASSERT_TRUE(editor::SaveWizardSettings(ini, form).Ok());
  const std::string text = testing_support::TTempDir::ReadFile(ini);
  EXPECT_EQ(text.find("dialsecret"), std::string::npos) << text;
  // The stored value is compared through TIniFile rather than the raw text, so the comparison does
  // not depend on the file's layout.
  EXPECT_EQ(support::TIniFile(ini).ReadString("WizDial", "Pass", ""),
            support::ScrambleToHex("dialsecret", support::PasswordKey));

  editor::TWizardForm again;
  EXPECT_EQ(editor::LoadWizardSettings(ini, defaults, again), "");
  EXPECT_FALSE(again.DoNotDial);
  EXPECT_EQ(again.DialEntry, "Home");
  EXPECT_EQ(again.DialUser, "carol");
  EXPECT_EQ(again.DialPass, "dialsecret");
  EXPECT_EQ(again.Password, "me@example.net");
}

// The user is compared with "anonymous" ignoring case, and the login password is written only for
// such a login; a later save for another user leaves the earlier value in [WizLogin] Pass and
// never writes "real-password".
TEST(WizardScript, LoginPasswordIsKeptOnlyForAnonymousLogins) {
  testing_support::TTempDir dir;
  const std::string ini = dir.Str() + "/oltavo.ini";
  editor::TWizardForm form;
  form.User = "ANONYMOUS";  // any case
  form.Password = "first@example.net";
  ASSERT_TRUE(editor::SaveWizardSettings(ini, form).Ok());
  form.User = "alice";
  form.Password = "real-password";
  ASSERT_TRUE(editor::SaveWizardSettings(ini, form).Ok());
  EXPECT_EQ(testing_support::TTempDir::ReadFile(ini).find("real-password"), std::string::npos);
  EXPECT_EQ(support::TIniFile(ini).ReadString("WizLogin", "Pass", ""), "first@example.net");
}

// For stored dial passwords that cannot be turned back, loading returns a problem text containing
// "cannot be read", keeps the default dial password, and still loads the entry and the login
// password. The file uses CRLF line ends.
TEST(WizardScript, UnreadableStoredDialPasswordKeepsTheDefaultAndTheRest) {
  testing_support::TTempDir dir;
  const editor::TWizardDialDefaults defaults{
      .AutoDial = false, .DialEntry = "", .DialUser = "", .DialPass = "optpass"};
  // WriteFile replaces the file on each pass, so each stored value is tested alone.
  for (const char* stored : {"XYZ1", "ABC"}) {
    const std::string ini = dir.WriteFile(
        "oltavo.ini", std::string("[WizDial]\r\nEntry=Home\r\nPass=") + stored +
                          "\r\n[WizLogin]\r\nPass=me@example.net\r\n");
    editor::TWizardForm form;
    const std::string problem = editor::LoadWizardSettings(ini, defaults, form);
    EXPECT_NE(problem.find("cannot be read"), std::string::npos) << stored;
    EXPECT_EQ(form.DialPass, "optpass") << stored;
    EXPECT_EQ(form.DialEntry, "Home") << stored;
    EXPECT_EQ(form.Password, "me@example.net") << stored;
  }
}

}  // namespace
