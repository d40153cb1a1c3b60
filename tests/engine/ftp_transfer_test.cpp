// TMFtp transfers against the scripted fake server: the exact commands of downloads, uploads
// and listings (passive and active, resume, append, the resume question's answers), and the
// faults no real server shows on demand: a data connection cut or stalled, a final reply
// that refuses or never comes, a bad PASV address. A failed download leaves the old local
// file as it was and no temporary file behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ftp.h"
#include "ftp_test_util.h"
#include "test_support/fake_ftp.h"
#include "test_support/temp_dir.h"

// GCC 12 warns about members a designated initializer leaves to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace engine;
using namespace ftp_tests;
using testing_support::TFakeFtp;
using testing_support::TTempDir;
using TLines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// At 25 bytes it is longer than the 10-byte overwrite case, so an overwrite that kept the old tail
// would show.
const std::string kOld = "old content of the target";
const std::string kTextDenied = "error 29 Access denied or file not found";
const std::string kTimedOutError = "error 7 Connection timed out";
// Each call yields the same sequence from its first byte, so Pattern(1000) is a prefix of
// Pattern(3000), and each `data bytes n` step sends Pattern(n) afresh.
std::string Pattern(size_t n) { return TFakeFtp::PatternBytes(n); }

// Selects the engine call RunCase makes: Download, Upload or List.
enum class TOp { Get, Put, List };

// Resume cases whose SIZE reply is 1000 expect the server to receive kSource.substr(1000).
const std::string kSource = Pattern(70000);  // the local source of uploads

struct TCase {
  std::string name;
  TOp op = TOp::Get;
  std::string script;                   // after the login
  std::optional<std::string> existing;  // the local target before a download
  std::string answer;                   // to the resume question
  // The exact error lines in order; an empty list means the operation must report OperationOk.
  TLines errors;
  std::optional<std::string> after;  // the local target after a download (nullopt: none)
  // With "", RunCase expects none of the three events to fire, as in the skip and nothing-to-do
  // cases.
  std::string event;                 // "received", "stored", "listed" or "" (skipped)
  bool sessionGoesOn = true;         // QUIT follows
  // Goes to ReplyTimeOut; the cases that hang set it to 1.
  std::int32_t timeOut = 10;
  // Compared with the server's record only when set.
  std::optional<std::string> uploaded;  // what the server received
  bool passive = true;
  std::string source = kSource;  // the upload's local file
  // Applied by the OnFtpInfo hook that RunCase installs, at the moment the transfer size is
  // reported.
  std::optional<std::size_t> shrinkTo;  // the source is cut to this once the upload began
  // The probe test swaps in a login whose REST 0 is refused.
  std::string login = LoginScript();
};

// A failure that closes the control connection reports the loss (26, no retry in the tests)
// before its own error.

// Runs one case; the folder holds the target a.bin (downloads) or the source src.bin.
void RunCase(const TCase& c) {
  SCOPED_TRACE(c.name);
  TTempDir dir;
  // Holds bytes 1000 to 2999 of Pattern(3000), which the server sends after REST 1000, so a
  // 1000-byte local file plus these bytes equals Pattern(3000).
  dir.WriteFile("tail.bin", Pattern(3000).substr(1000));  // for `data file tail.bin`
  const fs::path work = dir.Path() / "work";
  fs::create_directories(work);
  const std::string target = (work / "a.bin").string();
  if (c.existing) dir.WriteFile("work/a.bin", *c.existing);
  // The source is written for every case, so work always holds src.bin besides any target.
  const std::string source = dir.WriteFile("work/src.bin", c.source);

  // dir.Str() is the folder that holds tail.bin for the script's `data file` step.
  TFakeFtp server(c.login + c.script, dir.Str());
  ASSERT_TRUE(server.Started()) << server.Error();
  TEngine e(server.Port());
  ASSERT_TRUE(e.Login()) << e.log.Text() << server.Log();
  // Synchronous: the operation has ended when the call returns, which the Busy check below
  // confirms.
  e.ftp.SetAsynchronous(false);
  e.ftp.Passive = c.passive;
  e.ftp.ReplyTimeOut = c.timeOut;
  // Only the resume question is answered; other needs leave value as the engine passed it.
  e.ftp.OnFtpNeedInfo = [&](TMFtpInfoNeeded need, std::string& value) {
    if (need == TMFtpInfoNeeded::needResumeMode) value = c.answer;
  };
  e.ftp.OnFileReceived = [&] { e.log.Add("received"); };
  e.ftp.OnFileStored = [&] { e.log.Add("stored"); };
  e.ftp.OnListingDone = [&] { e.log.Add("listed"); };
  if (c.shrinkTo) {
    // The logging handler is copied into the new lambda by value, since assigning OnFtpInfo
    // replaces it. The copy keeps logging, and the source is cut when the transfer size is
    // reported, once the upload has begun.
    const auto logInfo = e.ftp.OnFtpInfo;
    e.ftp.OnFtpInfo = [&, logInfo](FtpInfo info, const std::string& text) {
      logInfo(info, text);
      if (info == FtpInfo::infoTransferSize) fs::resize_file(source, *c.shrinkTo);
    };
  }
  e.log.Clear();

  switch (c.op) {
    case TOp::Get:
      e.ftp.Download("a.bin", target);
      break;
    case TOp::Put:
      e.ftp.Upload(source, "a.bin");
      break;
    case TOp::List:
      e.ftp.List();
      break;
  }
  EXPECT_FALSE(e.ftp.Busy());
  TLines errors = e.log.Errors();
  // Only the first occurrence of the temporary source path is replaced, which is enough for the
  // error 22 text.
  for (std::string& error : errors) {  // the temporary folder's name varies
    if (const auto at = error.find(source); at != std::string::npos) {
      error.replace(at, source.size(), "<source>");
    }
  }
  EXPECT_EQ(errors, c.errors) << e.log.Text();
  // Success must match an empty error list in every case.
  EXPECT_EQ(e.ftp.OperationOk(), c.errors.empty());
  // Each of the three events must fire exactly once when it is the case's event and never
  // otherwise. Several failing cases still expect their event, so it fires on failure too.
  for (const char* event : {"received", "stored", "listed"}) {
    EXPECT_EQ(e.log.Count(event), c.event == event ? 1 : 0) << event << "\n" << e.log.Text();
  }
  if (c.op == TOp::Get) {
    // nullopt means no file may be there, as when a fresh download comes up short.
    if (c.after) {
      ASSERT_TRUE(fs::exists(target));
      EXPECT_TRUE(TTempDir::ReadFile(target) == *c.after)
          << "size " << fs::file_size(target) << " expected " << c.after->size();
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
  }
  // Nothing but the target and the source: no temporary file is left.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work)) ++entries;
  // One entry for src.bin, plus the target if it exists; any leftover temporary file raises the
  // count.
  EXPECT_EQ(entries, 1 + (fs::exists(target) ? 1 : 0));
  if (c.sessionGoesOn) {
    e.Quit();  // the session is still in step: QUIT gets its own reply
  }
  // WaitDone and an empty Problems list confirm the server's side of the script went as written.
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
  // Checked only when the case states what the server should hold.
  if (c.uploaded) {
    EXPECT_TRUE(server.Upload(1) == *c.uploaded) << server.Log();
  }
}

// Resume at 1000 of 3000 bytes (download), of the 70000 of kSource (upload).
const std::string kResumeGet =
    "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 3000\n> PASV\npasv\n"
    "> REST 1000\n< 350 Restarting at 1000\n> RETR a.bin\n< 150 Go\n"
    "data file tail.bin\ndata close\n< 226 Done\n";
// The remote holds 1000 bytes, so the engine sends REST 1000 and then STOR, and the server
// receives the 69000 bytes of kSource from byte 1000 on.
const std::string kResumePut =
    "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 1000\n> PASV\npasv\n> REST 1000\n"
    "< 350 Restarting\n> STOR a.bin\n< 150 Send it\ndata recv\n< 226 Stored\n";

// The "(5000 bytes)" in the 150 reply sets the expected length: fewer bytes followed by 226 give
// error 27, while more bytes are taken.
const std::string kRetr = "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n"
                          "< 150 Opening BINARY mode data connection for a.bin (5000 bytes)\n";
// The same without a size in the 150 reply.
const std::string kRetrUnsized =
    "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 150 Opening data connection\n";

}  // namespace

TEST(FtpTransfer, DownloadsAndTheirFaults) {
  // A short transfer or a failing transfer either keeps the old file or leaves no file. A data
  // reset fails even when 226 follows, and a refused final reply fails after all the bytes
  // arrived. A hang reports error 26 and then the time-out, which ends the session, so
  // sessionGoesOn is false in those cases. The refused cases still fire received. Skip stops after
  // TYPE with no event.
  const std::vector<TCase> cases = {
      {.name = "new file",
       .script = kRetr + "data bytes 5000\ndata close\n< 226 Done\n",
       .after = Pattern(5000),
       .event = "received"},
      {.name = "empty file",
       .script = kRetrUnsized + "data open\ndata close\n< 226 Done\n",
       .after = "",
       .event = "received"},
      {.name = "final reply before the data's end",
       .script = kRetr + "data bytes 3000\n< 226 Done\npause 0.3\ndata bytes 2000\ndata close\n",
       .after = Pattern(3000) + Pattern(2000),
       .event = "received"},
      {.name = "overwrite replaces a longer file whole",
       .script = kRetrUnsized + "data bytes 10\ndata close\n< 226 Done\n",
       .existing = kOld,
       .answer = "Overwrite",
       .after = Pattern(10),
       .event = "received"},
      {.name = "active mode",
       .script = "> TYPE I\n< 200 Binary\n> PORT 127,0,0,1,*\n< 200 PORT ok\n> RETR a.bin\n"
                 "< 150 Here it comes\ndata bytes 5000\ndata close\n< 226 Done\n",
       .after = Pattern(5000),
       .event = "received",
       .passive = false},
      {.name = "PASV names another address: the control connection's peer is used",
       .script = "> TYPE I\n< 200 Binary\n> PASV\npasv 127.0.0.2\n> RETR a.bin\n"
                 "< 150 Go\ndata bytes 100\ndata close\n< 226 Done\n",
       .after = Pattern(100),
       .event = "received"},
      {.name = "PASV reply without six numbers",
       .script = "> TYPE I\n< 200 Binary\n> PASV\npasvraw 227 Entering Passive Mode (1,2,3)\n",
       .errors = {"error 12 227 Entering Passive Mode (1,2,3)"},
       .event = "received"},
      {.name = "TYPE refused",
       .script = "> TYPE I\n< 504 No binary here\n",
       .existing = kOld,
       .errors = {"error 12 504 No binary here"},
       .after = kOld,
       .event = "received"},
      {.name = "RETR refused",
       .script = "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n< 550 No such file\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {kTextDenied},
       .after = kOld,
       .event = "received"},
      {.name = "data closed early, 426 follows: old file kept",
       .script = kRetr + "data bytes 2000\ndata close\n< 426 Connection closed; aborted\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {kTextDenied},
       .after = kOld,
       .event = "received"},
      {.name = "fewer bytes than the 150 told, then 226: old file kept",
       .script = kRetr + "data bytes 3000\ndata close\n< 226 Done\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 27 Transfer incomplete: received 3000 of 5000 bytes"},
       .after = kOld,
       .event = "received"},
      {.name = "fewer bytes than the 150 told: no new file",
       .script = kRetr + "data bytes 4999\ndata close\n< 226 Done\n",
       .errors = {"error 27 Transfer incomplete: received 4999 of 5000 bytes"},
       .event = "received"},
      {.name = "more bytes than the 150 told (the file grew): taken",
       .script = kRetr + "data bytes 5100\ndata close\n< 226 Done\n",
       .after = Pattern(5100),
       .event = "received"},
      {.name = "all bytes but the final reply refuses",
       .script = kRetr + "data bytes 5000\ndata close\n< 451 Local error in processing\n",
       .errors = {kTextDenied},
       .event = "received"},
      {.name = "data connection reset, 426 follows: only the transfer fails",
       .script = kRetr + "data bytes 2000\ndata reset\n< 426 Connection reset; aborted\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {kTextDenied},
       .after = kOld,
       .event = "received"},
      {.name = "data connection reset, yet 226 follows: still a failure",
       .script = kRetr + "data bytes 2000\ndata reset\npause 0.2\n< 226 Done\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 27 Connection reset by peer"},
       .after = kOld,
       .event = "received"},
      {.name = "unused data connection reset before the 550 of a missing file",
       .script = "> TYPE I\n< 200 Binary\n> PASV\npasv\ndata open\n> RETR a.bin\n"
                 "data reset\npause 0.2\n< 550 a.bin: No such file or directory\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {kTextDenied},
       .after = kOld,
       .event = "received"},
      {.name = "data connection reset, then no reply: the session ends",
       .script = kRetr + "data bytes 2000\ndata reset\nhang\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 26 ", kTimedOutError},
       .after = kOld,
       .sessionGoesOn = false,
       .timeOut = 1},
      {.name = "data stalls",
       .script = kRetr + "data bytes 2000\nhang\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 26 ", kTimedOutError},
       .after = kOld,
       .sessionGoesOn = false,
       .timeOut = 1},
      {.name = "final reply never comes",
       .script = kRetr + "data bytes 5000\ndata close\nhang\n",
       .errors = {"error 26 ", kTimedOutError},
       .sessionGoesOn = false,
       .timeOut = 1},
      {.name = "answer skips",
       .script = "> TYPE I\n< 200 Binary\n",
       .existing = kOld,
       .answer = "Skip",
       .after = kOld},
  };
  // Each case gets its own folder, server and engine.
  for (const TCase& c : cases) RunCase(c);
}

TEST(FtpTransfer, ResumeAndAppendContinueTheLocalFile) {
  // The local partial file; with tail.bin after it, it equals Pattern(3000).
  const std::string first = Pattern(1000);
  // SIZE 3000 against 1000 local bytes sends REST 1000 and adds the 2000-byte tail. Equal sizes
  // stop after SIZE, and a smaller remote file is fetched whole. Without SIZE, the local size
  // still sets REST. After a refused REST, a complete download replaces the partial file, and a
  // cut one leaves it. A resume that ends at 1000 + 1500 = 2500 of 3000 is an error yet keeps its
  // bytes. A 150 naming 3000 is judged against SIZE, so 1000 + 2000 completes it.
  const std::vector<TCase> cases = {
      {.name = "resume from the local size",
       .script = kResumeGet,
       .existing = first,
       .answer = "Resume",
       .after = Pattern(3000),
       .event = "received"},
      {.name = "same size: nothing to do",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 1000\n",
       .existing = first,
       .answer = "Resume",
       .after = first},
      {.name = "remote smaller: overwritten",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 500\n> PASV\npasv\n> RETR a.bin\n"
                 "< 150 Go\ndata bytes 500\ndata close\n< 226 Done\n",
       .existing = first,
       .answer = "Resume",
       .after = Pattern(500),
       .event = "received"},
      {.name = "SIZE unknown: REST at the local end all the same",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 500 Unknown command\n> PASV\npasv\n"
                 "> REST 1000\n< 350 Restarting at 1000\n> RETR a.bin\n< 150 Go\n"
                 "data file tail.bin\ndata close\n< 226 Done\n",
       .existing = first,
       .answer = "Resume",
       .after = Pattern(3000),
       .event = "received"},
      {.name = "REST refused: the whole file replaces the partial one",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 3000\n> PASV\npasv\n"
                 "> REST 1000\n< 502 No REST\n> RETR a.bin\n< 150 Go\n"
                 "data bytes 3000\ndata close\n< 226 Done\n",
       .existing = first,
       .answer = "Resume",
       .after = Pattern(3000),
       .event = "received"},
      {.name = "REST refused and the whole download cut: the partial file stays",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 3000\n> PASV\npasv\n"
                 "> REST 1000\n< 502 No REST\n> RETR a.bin\n< 150 Go\n"
                 "data bytes 2000\ndata close\n< 426 Connection closed\n",
       .existing = first,
       .answer = "Resume",
       .errors = {kTextDenied},
       .after = first,
       .event = "received"},
      {.name = "resume that ends short of SIZE, then 226: a failure",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 3000\n> PASV\npasv\n"
                 "> REST 1000\n< 350 Restarting at 1000\n> RETR a.bin\n"
                 "< 150 Opening BINARY mode data connection for a.bin (2000 bytes)\n"
                 "data bytes 1500\ndata close\n< 226 Done\n",
       .existing = first,
       .answer = "Resume",
       .errors = {"error 27 Transfer incomplete: received 2500 of 3000 bytes"},
       .after = first + Pattern(1500),  // kept for the next resume
       .event = "received"},
      // Servers differ on the 150's figure after REST (the whole file or what is left).
      {.name = "resume whose 150 tells the whole size: judged by SIZE",
       .script = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 213 3000\n> PASV\npasv\n"
                 "> REST 1000\n< 350 Restarting at 1000\n> RETR a.bin\n"
                 "< 150 Opening BINARY mode data connection for a.bin (3000 bytes)\n"
                 "data file tail.bin\ndata close\n< 226 Done\n",
       .existing = first,
       .answer = "Resume",
       .after = Pattern(3000),
       .event = "received"},
      {.name = "append adds the whole remote file",
       .script = kRetr + "data bytes 5000\ndata close\n< 226 Done\n",
       .existing = kOld,
       .answer = "Append",
       .after = kOld + Pattern(5000),
       .event = "received"},
  };
  for (const TCase& c : cases) RunCase(c);
}

// Some servers (pyftpdlib) refuse the login's REST probe only because the type is still ASCII
// then: CanResume is false, yet a resume sends REST in binary mode and goes by its reply.
TEST(FtpTransfer, ResumeIsTriedWhereTheLoginProbeWasRefused) {
  std::string login = LoginScript();
  // Swaps the 19-character reply to the login's REST 0 for a refusal, so CanResume comes out
  // false.
  login.replace(login.find("350 Restarting at 0"), 19, "550 Not in ASCII mode");
  const std::string first = Pattern(1000);
  // Both cases still send REST 1000 and finish just as plain resumes do.
  const std::vector<TCase> cases = {
      {.name = "download",
       .script = kResumeGet,
       .existing = first,
       .answer = "Resume",
       .after = Pattern(3000),
       .event = "received",
       .login = login},
      {.name = "upload",
       .op = TOp::Put,
       .script = kResumePut,
       .answer = "Resume",
       .event = "stored",
       .uploaded = kSource.substr(1000),
       .login = login},
  };
  for (const TCase& c : cases) RunCase(c);
}

TEST(FtpTransfer, Uploads) {
  const std::string stor = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n";
  // A 550 to SIZE means a new file sent whole with STOR. A resume at 1000 sends REST 1000 and the
  // rest of the file. Append uses APPE with the whole source, even when SIZE failed. A remote size
  // of 0 asks nothing, so the Skip answer goes unused. A resume against 70000 ends after SIZE with
  // no event, and against 90000 it sends everything. Cutting the source to 30000 is error 22, with
  // 30000 bytes received.
  const std::vector<TCase> cases = {
      {.name = "new remote file",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\n"
                        "data recv\n< 226 Stored\n",
       .event = "stored",
       .uploaded = kSource},
      {.name = "active mode",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PORT 127,0,0,1,*\n< 200 ok\n> STOR a.bin\n"
                        "< 150 Send it\ndata recv\n< 226 Stored\n",
       .event = "stored",
       .uploaded = kSource,
       .passive = false},
      {.name = "resume at the remote size",
       .op = TOp::Put,
       .script = kResumePut,
       .answer = "Resume",
       .event = "stored",
       .uploaded = kSource.substr(1000)},
      {.name = "append with APPE",
       .op = TOp::Put,
       .script = stor + "< 213 1000\n> PASV\npasv\n> APPE a.bin\n< 150 Send it\ndata recv\n"
                        "< 226 Stored\n",
       .answer = "Append",
       .event = "stored",
       .uploaded = kSource},
      {.name = "overwrite of a remote file of size 0 asks nothing",
       .op = TOp::Put,
       .script = stor + "< 213 0\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\ndata recv\n"
                        "< 226 Stored\n",
       .answer = "Skip",
       .event = "stored",
       .uploaded = kSource},
      {.name = "no SIZE: append is still asked and uses APPE",
       .op = TOp::Put,
       .script = stor + "< 502 Command not implemented\n> PASV\npasv\n> APPE a.bin\n"
                        "< 150 Send it\ndata recv\n< 226 Stored\n",
       .answer = "Append",
       .event = "stored",
       .uploaded = kSource},
      {.name = "REST refused: the whole file",
       .op = TOp::Put,
       .script = stor + "< 213 1000\n> PASV\npasv\n> REST 1000\n< 501 Not in this mode\n"
                        "> STOR a.bin\n< 150 Send it\ndata recv\n< 226 Stored\n",
       .answer = "Resume",
       .event = "stored",
       .uploaded = kSource},
      {.name = "resume of a complete remote file: nothing to do",
       .op = TOp::Put,
       .script = stor + "< 213 70000\n",
       .answer = "Resume"},
      {.name = "resume of a longer remote file sends the whole file",
       .op = TOp::Put,
       .script = stor + "< 213 90000\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\ndata recv\n"
                        "< 226 Stored\n",
       .answer = "Resume",
       .event = "stored",
       .uploaded = kSource},
      {.name = "final reply never comes",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\n"
                        "data recv\nhang\n",
       .errors = {"error 26 ", kTimedOutError},
       .sessionGoesOn = false,
       .timeOut = 1,
       .uploaded = kSource},
      {.name = "data connection reset, 426 follows: only the upload fails",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\n"
                        "data reset\npause 0.2\n< 426 Connection reset; aborted\n",
       .errors = {kTextDenied},
       .event = "stored",
       .source = Pattern(16 << 20)},
      {.name = "STOR refused",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 553 Not allowed\n",
       .errors = {kTextDenied},
       .event = "stored"},
      // No byte leaves before the server's 1xx: refused after a while, it has received none.
      {.name = "STOR refused late: nothing was sent",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\ndata open\n> STOR a.bin\n"
                        "pause 0.3\n< 553 Not allowed\ndata recv\n",
       .errors = {kTextDenied},
       .event = "stored",
       .uploaded = ""},
      {.name = "the data waits for a late 150",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\npause 0.3\n"
                        "< 150 Send it\ndata recv\n< 226 Stored\n",
       .event = "stored",
       .uploaded = kSource},
      // Sending only what is left would store a file that is neither the old nor the new.
      {.name = "source cut short during the upload",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\n"
                        "data recv\n< 226 Stored\n",
       .errors = {"error 22 Local file changed during upload: <source>"},
       .event = "stored",
       .uploaded = kSource.substr(0, 30000),
       .shrinkTo = 30000},
      {.name = "all sent but the final reply refuses",
       .op = TOp::Put,
       .script = stor + "< 550 No such file\n> PASV\npasv\n> STOR a.bin\n< 150 Send it\n"
                        "data recv\n< 452 Disk full\n",
       .errors = {kTextDenied},
       .event = "stored",
       .uploaded = kSource},
  };
  for (const TCase& c : cases) RunCase(c);
}

// Progress restarts the deadlines: a transfer that lasts several times ReplyTimeOut while
// bytes keep moving succeeds, and one that stops moving (or never starts: a data connection
// never made or silent from the start) fails after ReplyTimeOut.
TEST(FtpTransfer, DeadlinesFollowProgress) {
  // The same start as the uploads above, up to the 150 reply.
  const std::string stor = "> TYPE I\n< 200 Binary\n> SIZE a.bin\n< 550 No such file\n"
                           "> PASV\npasv\n> STOR a.bin\n< 150 Send it\n";
  // 16 MiB, which is 16777216 bytes; the recv-rate of 4194304 below is a quarter of it, matching
  // that case's four time-outs.
  const std::string bigSource = Pattern(16 << 20);
  // throttle 400000 4 spreads 400000 bytes over about four time-outs of 1, and the download must
  // still succeed. rcvbuf 65536 keeps the server's receive buffer small for the slow upload. The
  // stalled, unconnected and silent cases each end in error 26 and the time-out error, and the
  // downloads among them keep the old file.
  const std::vector<TCase> cases = {
      {.name = "download dribbled over four time-outs",
       .script = kRetr + "data throttle 400000 4\ndata close\n< 226 Done\n",
       .after = Pattern(400000),
       .event = "received",
       .timeOut = 1},
      {.name = "download stalls after a while",
       .script = kRetr + "data throttle 200000 2\nhang\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 26 ", kTimedOutError},
       .after = kOld,
       .sessionGoesOn = false,
       .timeOut = 1},
      {.name = "upload taken slowly over four time-outs",
       .op = TOp::Put,
       .script = "rcvbuf 65536\n" + stor + "data recv-rate 4194304\n< 226 Stored\n",
       .event = "stored",
       .timeOut = 1,
       .uploaded = bigSource,
       .source = bigSource},
      {.name = "active mode: the server never connects",
       .script = "> TYPE I\n< 200 Binary\n> PORT 127,0,0,1,*\n< 200 ok\n> RETR a.bin\n"
                 "< 150 Go\nhang\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 26 ", kTimedOutError},
       .after = kOld,
       .sessionGoesOn = false,
       .timeOut = 1,
       .passive = false},
      {.name = "passive: connected, then nothing at all",
       .script = kRetr + "data open\nhang\n",
       .existing = kOld,
       .answer = "Overwrite",
       .errors = {"error 26 ", kTimedOutError},
       .after = kOld,
       .sessionGoesOn = false,
       .timeOut = 1},
      {.name = "upload that the server stops reading",
       .op = TOp::Put,
       .script = stor + "data open\nhang\n",
       .errors = {"error 26 ", kTimedOutError},
       .sessionGoesOn = false,
       .timeOut = 1,
       .source = Pattern(16 << 20)},
  };
  for (const TCase& c : cases) RunCase(c);
}
