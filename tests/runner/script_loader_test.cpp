/*
 * Tests the script loader: splitting bytes into lines, loading a file with its system error,
 * classifying lines, finding labels, skipping IF/ELSE/ENDIF blocks, searching folders for a script
 * and expanding #INCLUDE lines. The IncludeTest fixture builds a temporary tree with a program
 * folder, a home Scripts folder and the running script's folder, and it collects transcript lines.
 * Its TIncludeContext carries the search folders and the include trail that detects cycles.
 * Load-time expansion (ExpandIncludes) runs first, and run-time inclusion (IncludeAtRunTime) then
 * works on the expanded lines, so the trail must keep track of line positions as lines are
 * inserted.
 */
#include "runner/core/script_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support/temp_dir.h"

using namespace runner;
using Lines = std::vector<std::string>;

namespace {

// A one-byte string of 0xFF; in these tests a scrambled segment is enclosed between two of these
// bytes.
const std::string FF(1, '\xFF');

// Takes the lines by value so the caller's list stays as it was, then returns the list that
// ExpandIncludes rewrote in place.
Lines Expanded(Lines lines, TIncludeContext& context) {
  ExpandIncludes(lines, context);
  return lines;
}

// A temp folder laid out like an installation: program folder, home Scripts/, and the
// folder of the running script, job.ftp.
class IncludeTest : public ::testing::Test {
 protected:
  // Folders are searched in this order: program folder, home Scripts, then the script's own
  // folder, with ftp as the script extension. The trail starts at job/job.ftp, so that file counts
  // as already included when cycles are checked.
  IncludeTest() {
    context_.Folders = {Dir("prog"), Dir("home/Scripts"), Dir("job"), "ftp"};
    context_.Trail = TIncludeTrail(Path("job/job.ftp"));
    context_.WriteTranscript = [this](const std::string& line) { transcript_.push_back(line); };
  }

  // Builds an absolute path under the temporary folder, so expected values can be compared as
  // plain strings with what the loader returns.
  std::string Path(const std::string& relative) const { return tmp_.Str() + "/" + relative; }
  // Creates the folder and its parents before returning the path, because the include search looks
  // at real folders on disk.
  std::string Dir(const std::string& relative) const {
    std::filesystem::create_directories(Path(relative));
    return Path(relative);
  }
  // Returns the full path of the written file, as TTempDir::WriteFile reports it.
  std::string Write(const std::string& relative, const std::string& bytes) const {
    return tmp_.WriteFile(relative, bytes);
  }

  // Owns the temporary tree into which every path of the fixture points.
  testing_support::TTempDir tmp_;
  TIncludeContext context_;
  // Receives each line passed to context_.WriteTranscript, in order, so tests can count and
  // compare the cycle errors.
  Lines transcript_;
};

// Runs `work` with the permissions of an ordinary user: root opens every file, so as root the
// work runs in a child that dropped to "nobody". Returns what `work` returned.
std::string AsOrdinaryUser(const std::function<std::string()>& work) {
  // A non-root user already gets permission errors, so the work runs in this process without a
  // fork.
  if (::geteuid() != 0) return work();
  // The child's memory is separate after fork, so it sends its result back through this pipe.
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    // The group is dropped before the user, because once the user is not root setgid would be
    // refused. Either failure ends the child with status 1, which the parent reports as a failed
    // child.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(1);
    const std::string out = work();
    const ssize_t written = ::write(fds[1], out.data(), out.size());
    // A short write counts as failure through the exit status; _exit skips exit handlers and the
    // stdio buffers copied from the test process.
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  // Reads until end of file. End of file arrives once the child's write end closes at exit, which
  // works only because the parent closed its own copy just before.
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
    out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Only a normal exit with status 0 returns the child's text. Anything else yields the fixed text
  // "child failed", which then fails the caller's comparison.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "child failed";
}

// Joins the lines with a newline after each, so an expanded list crosses the pipe as a single
// string.
std::string Joined(const Lines& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

}  // namespace

// ---- Reading ----

TEST(ScriptText, LinesEndAtCrLfCrOrLf) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines lines;
  };
  // CR LF, a lone CR and a lone LF each end a line. LF followed by CR is two ends, and CR CR LF is
  // a lone CR then CR LF. A final end adds no empty line, and other bytes, NUL included, pass
  // through unchanged.
  const std::vector<Case> cases = {
      {"empty file", "", {}},
      {"no final line end", "a", {"a"}},
      {"all three endings", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"final line end adds no line", "a\r\n", {"a"}},
      {"empty lines kept", "a\n\n\r\n\rb", {"a", "", "", "", "b"}},
      {"LF then CR is two ends", "\n\r", {"", ""}},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
      {"blanks and case untouched", "  Get x \t\n", {"  Get x \t"}},
      {"other bytes untouched", std::string("P=\"\xFF" "A0\xFF\"\0\x1A\xC3\xA4", 12),
       {std::string("P=\"\xFF" "A0\xFF\"\0\x1A\xC3\xA4", 12)}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitScriptText(c.bytes), c.lines) << c.name;
}

// A missing file and a folder each give Ok false, with the strerror text of ENOENT or EISDIR as
// Error. A readable file is split the same way SplitScriptText splits bytes.
TEST(ScriptText, LoadReportsTheSystemError) {
  testing_support::TTempDir tmp;
  const TScriptFile good = LoadScriptLines(tmp.WriteFile("a.ftp", "HOST=x\r\nCONNECT\r\n"));
  EXPECT_TRUE(good.Ok);
  EXPECT_EQ(good.Lines, (Lines{"HOST=x", "CONNECT"}));

  const TScriptFile missing = LoadScriptLines(tmp.Str() + "/none.ftp");
  EXPECT_FALSE(missing.Ok);
  EXPECT_EQ(missing.Error, std::strerror(ENOENT));

  const TScriptFile folder = LoadScriptLines(tmp.Str());
  EXPECT_FALSE(folder.Ok);
  EXPECT_EQ(folder.Error, std::strerror(EISDIR));
}

// The folder is set to 0755 so that only the file's own mode of 0 refuses the open, and the load
// runs as an ordinary user because root would read the file anyway.
TEST(ScriptText, LoadReportsARefusedOpen) {
  testing_support::TTempDir tmp;
  const std::string path = tmp.WriteFile("secret.ftp", "HOST=x\n");
  ::chmod(tmp.Str().c_str(), 0755);
  ::chmod(path.c_str(), 0);
  const std::string error = AsOrdinaryUser([&] {
    const TScriptFile file = LoadScriptLines(path);
    return file.Ok ? std::string("read") : file.Error;
  });
  EXPECT_EQ(error, std::strerror(EACCES));
}

// Empty and blank-only lines count as comments. A comment or label is recognised by its first
// non-blank character, so a later semicolon or colon leaves a statement.
TEST(ScriptText, LineClasses) {
  struct Case {
    const char* line;
    TLineClass cls;
  };
  const std::vector<Case> cases = {
      {"", TLineClass::Comment},          {"   \t", TLineClass::Comment},
      {"; note", TLineClass::Comment},    {"  ;GET x", TLineClass::Comment},
      {":RETRY", TLineClass::Label},      {"  :retry  ", TLineClass::Label},
      {"GET a ; b", TLineClass::Statement}, {"x:label", TLineClass::Statement},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyLine(c.line), c.cls) << "'" << c.line << "'";
}

// ---- Labels and blocks ----

TEST(ScriptScans, FindLabel) {
  // FindLabel trims blanks from both the line and the label asked for, accepts the label with or
  // without its colon, ignores case, and returns the first matching index or -1. A label line with
  // trailing text never matches.
  struct Case {
    const char* name;
    Lines lines;
    std::string label;
    LineIndex found;
  };
  const std::vector<Case> cases = {
      {"exact", {"GOTO retry", ":RETRY"}, "retry", 1},
      {"blanks around the line", {"x", "  :retry  "}, "RETRY", 1},
      {"colon given, blanks around the label", {":Retry"}, "  :retry ", 0},
      {"first of two wins", {":a", ":A"}, "a", 0},
      {"text after the label", {":RETRY ; again"}, "retry", -1},
      {"not a prefix match", {":RETRY2"}, "retry", -1},
      {"missing", {"GET x"}, "retry", -1},
      {"empty list", {}, "retry", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(FindLabel(c.lines, c.label), c.found) << c.name;
}

TEST(ScriptScans, BlockSkips) {
  enum class Scan { ElseOrEndif, Endif };
  struct Case {
    const char* name;
    Lines lines;
    Scan scan;
    LineIndex from;
    LineIndex to;
  };
  // The inner IF at 1 owns the ELSE at 2 and the ENDIF at 3; the outer IF at 0 owns the ELSE at 4
  // and the ENDIF at 5. Keywords match in any case and after leading blanks.
  const Lines nested = {"IF a", "  if b", "ELSE", "  ENDIF", " else", "ENDIF", "GET x"};
  // from is the IF or ELSE line where the scan starts, and to is the line where it stops. Without
  // a matching ENDIF, the scan returns the list size, e.g. 3 for a three-line list. An IF opens a
  // nested block only when a blank follows it, while ELSE matches as a prefix, so ELSEWHERE stops
  // the scan.
  const std::vector<Case> cases = {
      {"false outer IF goes to its own ELSE", nested, Scan::ElseOrEndif, 0, 4},
      {"false inner IF", nested, Scan::ElseOrEndif, 1, 2},
      {"ELSE reached skips to its ENDIF", nested, Scan::Endif, 4, 5},
      {"inner ELSE skips to the inner ENDIF", nested, Scan::Endif, 2, 3},
      {"IF without ELSE", {"IF a", "GET x", "ENDIF"}, Scan::ElseOrEndif, 0, 2},
      {"ELSE lines inside nested blocks ignored", {"ELSE", "IF b", "ELSE", "ENDIF", "ENDIF"},
       Scan::Endif, 0, 4},
      {"missing ENDIF after IF", {"IF a", "IF b", "ENDIF"}, Scan::ElseOrEndif, 0, 3},
      {"missing ENDIF after ELSE", {"ELSE", "GET x"}, Scan::Endif, 0, 2},
      {"IF with no blank is no IF", {"IF a", "IFx", "ENDIF"}, Scan::ElseOrEndif, 0, 2},
      {"ELSE prefix counts", {"IF a", "ELSEWHERE"}, Scan::ElseOrEndif, 0, 1},
      {"IF on the last line", {"IF a"}, Scan::ElseOrEndif, 0, 1},
  };
  for (const auto& c : cases) {
    const LineIndex to = c.scan == Scan::ElseOrEndif ? SkipToElseOrEndif(c.lines, c.from)
                                                     : SkipToEndif(c.lines, c.from);
    EXPECT_EQ(to, c.to) << c.name;
  }
}

// ---- Include search ----

TEST_F(IncludeTest, SearchOrder) {
  // With a.ftp in all three folders, the program folder wins; removing copies steps the search
  // down to home Scripts, then the script folder. The script folder is searched only when the
  // second argument is true. A name found nowhere comes back as given.
  const auto& f = context_.Folders;
  Write("prog/a.ftp", "");
  Write("home/Scripts/a.ftp", "");
  Write("job/a.ftp", "");
  EXPECT_EQ(FindScriptFile("a.ftp", true, f), f.ProgramFolder + "/a.ftp");
  std::filesystem::remove(Path("prog/a.ftp"));
  EXPECT_EQ(FindScriptFile("a.ftp", true, f), f.ScriptsFolder + "/a.ftp");
  std::filesystem::remove(Path("home/Scripts/a.ftp"));
  EXPECT_EQ(FindScriptFile("a.ftp", true, f), f.ScriptFolder + "/a.ftp");
  EXPECT_EQ(FindScriptFile("a.ftp", false, f), "a.ftp");  // script folder: run time only

  // Whether the script folder is searched depends on ScriptExtension: with txt, a.ftp is not found
  // there, but with xFTPs it still is.
  TIncludeFolders other = f;
  other.ScriptExtension = "txt";
  EXPECT_EQ(FindScriptFile("a.ftp", true, other), "a.ftp");
  other.ScriptExtension = "xFTPs";
  EXPECT_EQ(FindScriptFile("a.ftp", true, other), f.ScriptFolder + "/a.ftp");

  // A name with a folder is only looked up as given.
  Write("prog/sub/b.ftp", "");
  // A name with a folder part comes back unchanged, even though prog/sub/b.ftp exists.
  EXPECT_EQ(FindScriptFile("sub/b.ftp", true, f), "sub/b.ftp");
  EXPECT_EQ(FindScriptFile(Path("prog/sub/b.ftp"), false, f), Path("prog/sub/b.ftp"));
  // A folder is not a script.
  Dir("prog/d.ftp");
  // d.ftp exists only as a folder, so nothing is found and the name comes back as given.
  EXPECT_EQ(FindScriptFile("d.ftp", false, f), "d.ftp");
}

// Even from inside job, where a.ftp exists, the bare name comes back rather than a path. The
// previous directory is restored right after the call because the current directory is shared by
// the whole test process.
TEST_F(IncludeTest, NameAsGivenIsRelativeToTheCurrentDirectory) {
  Write("job/a.ftp", "");
  Write("prog/a.ftp", "");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(Path("job"));
  const std::string found = FindScriptFile("a.ftp", false, context_.Folders);
  std::filesystem::current_path(before);
  EXPECT_EQ(found, "a.ftp");
}

// Only the part after the last dot becomes the extension, keeping its case and without the dot; a
// name with no dot yields an empty extension.
TEST_F(IncludeTest, IncludeFoldersForAScript) {
  const TIncludeFolders f = IncludeFoldersFor(Path("job/night.run.FTP"));
  EXPECT_EQ(f.ScriptFolder, Path("job"));
  EXPECT_EQ(f.ScriptExtension, "FTP");
  EXPECT_EQ(f.ScriptsFolder, Path("home/Scripts"));  // TTempDir points the home folder here
  EXPECT_FALSE(f.ProgramFolder.empty());
  EXPECT_EQ(IncludeFoldersFor("noext").ScriptExtension, "");
}

// ---- Load-time expansion ----

TEST_F(IncludeTest, LowerCaseIncludeExpands) {
  // The keyword matches in any case and with blanks around the line. The file's lines replace the
  // include line, after a comment naming the file, and the file's CR LF ends split the lines as on
  // loading.
  Write("home/Scripts/common.ftp", "HOST=x\r\nUSER=y\r\n");
  EXPECT_EQ(Expanded({"GET a", "  #include common.ftp  ", "GET b"}, context_),
            (Lines{"GET a", "; Included file common.ftp...", "HOST=x", "USER=y", "GET b"}));
}

// Quoted names may hold blanks, and a full path is used as written; the comment line names only
// the last part of the path.
TEST_F(IncludeTest, QuotedNamesWithBlanks) {
  Write("prog/a b.ftp", "GET 1");
  const std::string deep = Write("my scripts/c d.ftp", "GET 2");
  EXPECT_EQ(Expanded({"#INCLUDE \"a b.ftp\"", "#INCLUDE \"" + deep + "\""}, context_),
            (Lines{"; Included file a b.ftp...", "GET 1", "; Included file c d.ftp...", "GET 2"}));
}

// Each line stays unchanged: a name with %% markers waits for run time; a bare keyword has no
// name; a keyword without a following blank is not matched; and a keyword anywhere but at the
// start of the line is ignored.
TEST_F(IncludeTest, LinesLeftAlone) {
  const Lines lines = {"#INCLUDE %%Dir%%/a.ftp", "#INCLUDE", "#INCLUDEa.ftp", "; #INCLUDE a.ftp",
                       "GET #INCLUDE a.ftp"};
  EXPECT_EQ(Expanded(lines, context_), lines);
}

// Included files are expanded in turn, so inner.ftp's lines land between O1 and O2; an empty file
// leaves only its comment line.
TEST_F(IncludeTest, NestedIncludesExpandInPlace) {
  Write("prog/outer.ftp", "O1\n#INCLUDE inner.ftp\nO2\n");
  Write("home/Scripts/inner.ftp", "I1\nI2");
  Write("prog/empty.ftp", "");
  EXPECT_EQ(Expanded({"S1", "#INCLUDE outer.ftp", "#INCLUDE empty.ftp", "S2"}, context_),
            (Lines{"S1", "; Included file outer.ftp...", "O1", "; Included file inner.ftp...",
                   "I1", "I2", "O2", "; Included file empty.ftp...", "S2"}));
}

// A missing file becomes two lines: a Message statement that reports the error when the script
// runs, then a comment. In a quoted name, two single quotes become a double quote in the comment,
// while the Message line keeps them as written.
TEST_F(IncludeTest, MissingIncludeBecomesMessageThenComment) {
  EXPECT_EQ(Expanded({"S1", "#INCLUDE a.ftp", "#include \"x''y.ftp\"", "S2"}, context_),
            (Lines{"S1", "Message \"File a.ftp not found!!\"",
                   "; !! Included file a.ftp not found !!",
                   "Message \"File x''y.ftp not found!!\"",
                   "; !! Included file x\"y.ftp not found !!", "S2"}));
}

// Both folders on the path are set to 0755, so only the file's mode refuses the read. The Message
// line names the full path and the system error, and the comment names the file as written.
TEST_F(IncludeTest, UnreadableIncludeSaysSo) {
  const std::string path = Write("prog/locked.ftp", "GET x\n");
  for (const char* dir : {"", "/prog"}) ::chmod((tmp_.Str() + dir).c_str(), 0755);
  ::chmod(path.c_str(), 0);
  const std::string result = AsOrdinaryUser([&] {
    return Joined(Expanded({"#INCLUDE locked.ftp"}, context_));
  });
  const std::string error = std::strerror(EACCES);
  EXPECT_EQ(result, "Message \"File " + path + " could not be read: " + error + "\"\n" +
                        "; !! Included file locked.ftp could not be read: " + error + " !!\n");
}

// a.ftp includes b.ftp, which includes a.ftp again, and self.ftp includes itself; each repeated
// include is replaced by a skip comment. job.ftp from b.ftp resolves to prog/job.ftp, a different
// file, so it expands. The explicit job/job.ftp is skipped because the trail starts at the running
// script. Each skip writes one transcript line with the full path.
TEST_F(IncludeTest, CyclesStopAtTheFirstRepetition) {
  Write("prog/a.ftp", "A1\n#INCLUDE b.ftp\nA2");
  Write("prog/b.ftp", "B1\n#INCLUDE a.ftp\n#INCLUDE self.ftp\n#INCLUDE job.ftp");
  Write("prog/self.ftp", "#INCLUDE self.ftp");
  Write("prog/job.ftp", "not the script: a different file of that name");
  Write("job/job.ftp", "");
  EXPECT_EQ(Expanded({"#INCLUDE a.ftp", "#INCLUDE " + Path("job/job.ftp")}, context_),
            (Lines{"; Included file a.ftp...", "A1", "; Included file b.ftp...", "B1",
                   "; !! Included file a.ftp skipped: it includes itself !!",
                   "; Included file self.ftp...",
                   "; !! Included file self.ftp skipped: it includes itself !!",
                   "; Included file job.ftp...", "not the script: a different file of that name",
                   "A2", "; !! Included file job.ftp skipped: it includes itself !!"}));
  const std::string skipped = " includes itself; the include is skipped";
  EXPECT_EQ(transcript_, (Lines{"   ---> Error: File " + Path("prog/a.ftp") + skipped,
                                "   ---> Error: File " + Path("prog/self.ftp") + skipped,
                                "   ---> Error: File " + Path("job/job.ftp") + skipped}));
}

// b.ftp's include sits on the last line of a.ftp's expansion, yet a.ftp still counts as open
// there, so the cycle is caught.
TEST_F(IncludeTest, CycleThroughAFilesLastLine) {
  Write("prog/a.ftp", "A1\n#INCLUDE b.ftp");
  Write("prog/b.ftp", "#INCLUDE a.ftp");
  EXPECT_EQ(Expanded({"#INCLUDE a.ftp", "S"}, context_),
            (Lines{"; Included file a.ftp...", "A1", "; Included file b.ftp...",
                   "; !! Included file a.ftp skipped: it includes itself !!", "S"}));
}

// A file included again after its lines have ended is no cycle, so d.ftp expands three times; with
// WriteTranscript cleared, the expansion still runs.
TEST_F(IncludeTest, SameFileTwiceSideBySideIsNoCycle) {
  Write("prog/d.ftp", "D");
  Write("prog/b.ftp", "#INCLUDE d.ftp");
  context_.WriteTranscript = nullptr;
  EXPECT_EQ(Expanded({"#INCLUDE d.ftp", "#INCLUDE b.ftp", "#INCLUDE d.ftp"}, context_),
            (Lines{"; Included file d.ftp...", "D", "; Included file b.ftp...",
                   "; Included file d.ftp...", "D", "; Included file d.ftp...", "D"}));
}

// ---- Run-time includes ----

TEST_F(IncludeTest, RunTimeIncludeFoundInsertsAfterTheStatement) {
  // ExpandIncludes leaves the %%Dir%% line alone; at run time it arrives with its variables filled
  // in. Index stays 1 at the inserted comment line, so the next step runs H1.
  Write("job/helper.ftp", "H1\nH2");
  Lines lines = {"LET Dir = x", "#INCLUDE %%Dir%%helper.ftp", "S2"};
  ExpandIncludes(lines, context_);
  LineIndex index = 1;
  IncludeAtRunTime(lines, "#INCLUDE helper.ftp", index, context_);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(lines, (Lines{"LET Dir = x", "; Included file helper.ftp...", "H1", "H2", "S2"}));
}

// The statement is replaced by the Message and comment lines, and index drops to -1, just before
// the Message line, so the next step runs that Message.
TEST_F(IncludeTest, RunTimeIncludeMissingRunsTheMessageNext) {
  Lines lines = {"#INCLUDE %%X%%", "S1"};
  LineIndex index = 0;
  IncludeAtRunTime(lines, "#INCLUDE gone.ftp", index, context_);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(lines, (Lines{"Message \"File gone.ftp not found!!\"",
                          "; !! Included file gone.ftp not found !!", "S1"}));
}

// The first call puts loop.ftp on the trail over the lines L1 and the include. When that include,
// now at index 2, names loop.ftp again, it becomes a skip comment, index stays 2, and exactly one
// transcript line is written.
TEST_F(IncludeTest, RunTimeCycleIsSkipped) {
  // loop.ftp includes itself by a name only known at run time.
  const std::string loop = Write("prog/loop.ftp", "L1\n#INCLUDE %%Me%%");
  Lines lines = {"#INCLUDE %%Me%%"};
  ExpandIncludes(lines, context_);
  LineIndex index = 0;
  IncludeAtRunTime(lines, "#INCLUDE " + loop, index, context_);
  ASSERT_EQ(lines, (Lines{"; Included file loop.ftp...", "L1", "#INCLUDE %%Me%%"}));
  index = 2;
  IncludeAtRunTime(lines, "#INCLUDE " + loop, index, context_);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(lines, (Lines{"; Included file loop.ftp...", "L1",
                          "; !! Included file loop.ftp skipped: it includes itself !!"}));
  EXPECT_EQ(transcript_.size(), 1u);
}

TEST_F(IncludeTest, RunTimeIncludeAfterAFailedOneKeepsTheTrail) {
  // The MESSAGE inserted for a missing file must not shift the trail off its lines.
  const std::string loop = Write("prog/loop.ftp", "#INCLUDE %%Gone%%\n#INCLUDE %%Me%%");
  Lines lines = {"#INCLUDE %%Me%%"};
  LineIndex index = 0;
  // Lines become the comment, #INCLUDE %%Gone%% and #INCLUDE %%Me%%.
  IncludeAtRunTime(lines, "#INCLUDE " + loop, index, context_);
  index = 1;
  // The failed include at 1 grows into two lines, moving the second include from 2 to 3, and index
  // becomes 0.
  IncludeAtRunTime(lines, "#INCLUDE gone.ftp", index, context_);
  ASSERT_EQ(index, 0);
  index = 3;
  IncludeAtRunTime(lines, "#INCLUDE " + loop, index, context_);
  EXPECT_EQ(lines, (Lines{"; Included file loop.ftp...", "Message \"File gone.ftp not found!!\"",
                          "; !! Included file gone.ftp not found !!",
                          "; !! Included file loop.ftp skipped: it includes itself !!"}));
}

// ---- Run start ----

TEST_F(IncludeTest, ScrambledPasswordsSurviveLoadingAndAreDecoded) {
  const std::string segment = FF + "550E118CDFA2" + FF;  // "secret"
  // Loading and include expansion keep a scrambled segment as raw bytes. PreprocessScript then
  // expands includes and decodes each segment, both in the script's own lines and in the included
  // ones.
  Write("prog/login.ftp", "USER=u\r\nPassword=\"" + segment + "\"\r\n");
  const std::string script =
      Write("job/job.ftp", "#INCLUDE login.ftp\r\nDialLoginPassword=\"" + segment + "\"\r\n");
  TScriptFile file = LoadScriptLines(script);
  ASSERT_TRUE(file.Ok);
  EXPECT_EQ(file.Lines[1], "DialLoginPassword=\"" + segment + "\"");
  PreprocessScript(file.Lines, context_);
  EXPECT_EQ(file.Lines, (Lines{"; Included file login.ftp...", "USER=u", "Password=\"secret\"",
                               "DialLoginPassword=\"secret\""}));
}

// A start index below zero is treated as 0, so the first line is decoded as well.
TEST(ScriptDecode, NegativeStartCountsAsZero) {
  Lines lines = {FF + "47" + FF};
  DecodeScrambledSegments(lines, LineIndex{-1});
  EXPECT_EQ(lines, (Lines{"a"}));
}
