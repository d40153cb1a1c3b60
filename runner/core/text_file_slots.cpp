/*
 * Keeps 20 output and 20 input file descriptors for a script, each addressed by a slot number that
 * OutputFd or Input checks against 0 to 19 before any work. Output lines go straight to the
 * descriptor with CR LF appended. Input slots keep a per-slot buffer that ReadLine consumes and
 * Fill refills from the file. A closed slot holds -1; opening an occupied slot closes it first,
 * and the destructor closes whatever is still open.
 */
#include "runner/core/text_file_slots.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/local_files.h"

namespace runner {

using support::Status;
using support::TError;

namespace {

// EBADF serves both for a slot number out of range and, in NotOpen, for a slot that is not open.
TError BadSlot(long long slot) {
  return TError{EBADF, "No file slot " + std::to_string(slot) + " (0 to 19)"};
}

TError NotOpen(long long slot) {
  return TError{EBADF, "File slot " + std::to_string(slot) + " is not open"};
}

// Leaves fd at -1 in every case, so calling it again on the same slot does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

TTextFileSlots::~TTextFileSlots() {
  for (int& fd : outputs_) CloseFd(fd);
  for (TInput& in : inputs_) CloseFd(in.fd);
}

support::Result<int*> TTextFileSlots::OutputFd(long long slot) {
  if (slot < 0 || slot >= kSlots) return BadSlot(slot);
  return &outputs_[static_cast<size_t>(slot)];
}

support::Result<TTextFileSlots::TInput*> TTextFileSlots::Input(long long slot) {
  if (slot < 0 || slot >= kSlots) return BadSlot(slot);
  return &inputs_[static_cast<size_t>(slot)];
}

Status TTextFileSlots::OpenOutput(long long slot, const std::string& path, bool append) {
  auto fd = OutputFd(slot);
  if (!fd) return fd.Error();
  // Reopening an occupied slot closes its old descriptor first.
  CloseFd(*fd.Value());
  // Without append the file is truncated; O_APPEND makes every write land at the current end. The
  // 0666 mode is further narrowed by the process umask.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  *fd.Value() = ::open(path.c_str(), flags, 0666);
  // On failure the slot holds the negative open result, so it counts as not open.
  if (*fd.Value() < 0) return support::LastSystemError("Cannot open " + path);
  return {};
}

Status TTextFileSlots::WriteLine(long long slot, const std::string& text) {
  auto fd = OutputFd(slot);
  if (!fd) return fd.Error();
  if (*fd.Value() < 0) return NotOpen(slot);
  // Written straight to the file: nothing waits in a buffer if the run ends abruptly.
  if (!support::WriteAll(*fd.Value(), text + "\r\n"))
    return support::LastSystemError("Cannot write file slot " + std::to_string(slot));
  return {};
}

Status TTextFileSlots::CloseOutput(long long slot) {
  auto fd = OutputFd(slot);
  if (!fd) return fd.Error();
  if (*fd.Value() < 0) return NotOpen(slot);
  // The slot is marked closed even when close fails, so a failed close is never attempted twice.
  const int result = ::close(*fd.Value());
  *fd.Value() = -1;
  if (result != 0)
    return support::LastSystemError("Cannot close file slot " + std::to_string(slot));
  return {};
}

Status TTextFileSlots::OpenInput(long long slot, const std::string& path) {
  auto in = Input(slot);
  if (!in) return in.Error();
  CloseFd(in.Value()->fd);
  *in.Value() = TInput{};
  in.Value()->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in.Value()->fd < 0) return support::LastSystemError("Cannot open " + path);
  return {};
}

bool TTextFileSlots::Fill(TInput& in) {
  // Already returned text is discarded first, so the buffer holds only unread bytes and pos
  // restarts at 0.
  in.buffer.erase(0, in.pos);
  in.pos = 0;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
    // A read interrupted by a signal is retried; any other error answers false with errno kept for
    // LastSystemError.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // One successful read is enough: either data arrives or end of file is marked, and ReadLine
    // loops again if there is still no whole line.
    if (n == 0)
      in.eof = true;
    else
      in.buffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
}

support::Result<std::optional<std::string>> TTextFileSlots::ReadLine(long long slot) {
  auto found = Input(slot);
  if (!found) return found.Error();
  TInput& in = *found.Value();
  if (in.fd < 0) return NotOpen(slot);
  for (;;) {
    const size_t end = in.buffer.find_first_of("\r\n", in.pos);
    // A CR at the end of what was read may be the first half of CR LF: read on first.
    if (end != std::string::npos &&
        (end + 1 < in.buffer.size() || in.buffer[end] == '\n' || in.eof)) {
      std::string line = in.buffer.substr(in.pos, end - in.pos);
      // Steps over two characters for CR LF and one for a lone CR or LF.
      in.pos =
          end + (in.buffer[end] == '\r' && end + 1 < in.buffer.size() && in.buffer[end + 1] == '\n'
                     ? 2
                     : 1);
      return std::optional<std::string>(std::move(line));
    }
    // At end of file, trailing text without a line end is returned as a last line; nullopt comes
    // only when nothing is left.
    if (in.eof) {
      if (in.pos >= in.buffer.size()) return std::optional<std::string>();
      std::string line = in.buffer.substr(in.pos);
      in.pos = in.buffer.size();
      return std::optional<std::string>(std::move(line));
    }
    if (!Fill(in)) return support::LastSystemError("Cannot read file slot " + std::to_string(slot));
  }
}

Status TTextFileSlots::CloseInput(long long slot) {
  auto in = Input(slot);
  if (!in) return in.Error();
  if (in.Value()->fd < 0) return NotOpen(slot);
  CloseFd(in.Value()->fd);
  *in.Value() = TInput{};
  return {};
}

}  // namespace runner
