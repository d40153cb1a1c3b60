#pragma once
// The text files a script keeps open between statements: 20 output and 20 input slots,
// numbered 0 to 19, each table on its own. A slot stays open until its close statement or the
// end of the run. Output lines end in CR LF and are flushed as they are written; input lines
// end at CR LF, LF or CR.
// Tests: tests/commands/storage_commands_test.cpp, tests/scripts/storage_files.ftp
#include <array>
#include <optional>
#include <string>

#include "support/result.h"

namespace runner {

class TTextFileSlots {
 public:
  static constexpr int kSlots = 20;

  TTextFileSlots() = default;
  ~TTextFileSlots();
  TTextFileSlots(const TTextFileSlots&) = delete;
  TTextFileSlots& operator=(const TTextFileSlots&) = delete;

  // Creates or truncates the file (append: continues it, creating it when missing). A file
  // already open in the slot is closed first.
  support::Status OpenOutput(long long slot, const std::string& path, bool append);
  support::Status WriteLine(long long slot, const std::string& text);
  support::Status CloseOutput(long long slot);

  support::Status OpenInput(long long slot, const std::string& path);
  // The next line without its end; nullopt at the end of the file.
  support::Result<std::optional<std::string>> ReadLine(long long slot);
  support::Status CloseInput(long long slot);

 private:
  struct TInput {
    int fd = -1;
    std::string buffer;  // read but not yet returned
    size_t pos = 0;
    bool eof = false;
  };
  support::Result<int*> OutputFd(long long slot);
  support::Result<TInput*> Input(long long slot);
  bool Fill(TInput& in);  // reads more; false on an error

  std::array<int, kSlots> outputs_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::array<TInput, kSlots> inputs_{};
};

}  // namespace runner
