#include "runner/ui/console_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace runner_ui {

namespace {

// One line typed on the terminal, read as it comes so that the loop keeps serving timers and
// sockets meanwhile. End of input answers what was typed so far.
class TTerminalLine : public IPendingBox {
 public:
  TTerminalLine(support::TEventLoop& loop, int fd)
      : fd_(fd), watch_(loop, fd, POLLIN, [this](short) { Read(); }, support::EventClass::Runner) {}

  bool Done() const override { return done_; }
  std::string Answer() const override { return line_; }
  void Close() override { done_ = true; }

 private:
  void Read() {
    char buf[512];
    const ssize_t n = read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return watch_.Rearm(POLLIN);
    if (n <= 0) return Close();
    // A terminal hands over one line per read; anything after its end is not ours.
    const std::string chunk(buf, static_cast<size_t>(n));
    const size_t end = chunk.find('\n');
    line_ += chunk.substr(0, end);
    if (end == std::string::npos) return watch_.Rearm(POLLIN);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    Close();
  }

  int fd_;
  support::TFdWatch watch_;
  std::string line_;
  bool done_ = false;
};

}  // namespace

void TConsoleFrontEnd::TranscriptLine(const std::string& line) {
  // Standard output may share the terminal with the progress line.
  progress_.Clear();
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  // Line-buffered by hand: cron and CI read the output while the run goes on.
  std::fflush(out_);
}

void TConsoleFrontEnd::ShowStartError(const std::string& message) {
  progress_.Clear();
  std::fprintf(err_, "corvane: %s\n", message.c_str());
  std::fflush(err_);
}

bool TConsoleFrontEnd::Confirm(const std::string&) {
  // Nobody can answer: the safe answer is no (the caller notes it in the transcript).
  return false;
}

void TConsoleFrontEnd::Beep(int, int) {
  // The terminal bell is all a console has; into a file or a pipe it would only be noise.
  if (isatty(fileno(out_))) {
    std::fputc('\a', out_);
    std::fflush(out_);
  }
}

std::unique_ptr<IPendingBox> TConsoleFrontEnd::AskInput(const std::string& caption,
                                                        const std::string& prompt) {
  if (loop_ == nullptr || !isatty(inFd_)) return nullptr;
  // The prompt goes to standard error: standard output carries the transcript alone.
  progress_.Clear();
  std::fprintf(err_, "%s %s ", caption.c_str(), prompt.c_str());
  std::fflush(err_);
  return std::make_unique<TTerminalLine>(*loop_, inFd_);
}

}  // namespace runner_ui
