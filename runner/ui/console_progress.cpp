#include "runner/ui/console_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace runner_ui {

namespace {

// The meter writes "<unknown>" until it has a figure.
bool Known(const std::string& text) { return !text.empty() && text.front() != '<'; }

// C0 controls, DEL, and the C1 controls as UTF-8 (U+0080 to U+009F, CSI among them).
std::string Printable(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F &&
        static_cast<unsigned char>(name[i + 1]) >= 0x80) {
      out += '?';
      ++i;
    } else {
      out += c < 0x20 || c == 0x7F ? '?' : name[i];
    }
  }
  return out;
}

bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Columns as characters: a UTF-8 sequence is one column (wide characters are rare in names).
std::size_t Columns(const std::string& s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(c); }));
}

// The first `columns` characters of s.
std::string Head(const std::string& s, std::size_t columns) {
  std::size_t seen = 0, i = 0;
  for (; i < s.size(); ++i) {
    if (!Continuation(s[i]) && seen++ == columns) break;
  }
  return s.substr(0, i);
}

// The last `columns` characters of s.
std::string Tail(const std::string& s, std::size_t columns) {
  std::size_t seen = 0, i = s.size();
  while (i > 0 && seen < columns) {
    --i;
    if (!Continuation(s[i])) ++seen;
  }
  return s.substr(i);
}

}  // namespace

std::string ProgressLineText(const TTransferProgress& p, std::size_t width) {
  std::string figures;
  if (p.Total > 0) {
    const double percent = 100.0 * static_cast<double>(p.Bytes) / static_cast<double>(p.Total);
    figures = std::to_string(static_cast<int>(std::clamp(percent, 0.0, 100.0))) + "%  " +
              std::to_string(p.Bytes) + " of " + std::to_string(p.Total) + " bytes";
  } else {
    figures = std::to_string(p.Bytes) + " bytes";
  }
  if (Known(p.Rate)) figures += "  " + p.Rate;
  if (Known(p.Left)) figures += "  " + p.Left + " left";

  const std::string name = Printable(p.File);
  std::string line = name + "  " + figures;
  // The last column is left free: a line that fills it wraps on some terminals.
  if (width == 0 || Columns(line) < width) return line;
  const std::size_t limit = width - 1, fixed = Columns(figures) + 2;
  if (limit >= fixed + 4) return "..." + Tail(name, limit - fixed - 3) + "  " + figures;
  return Head(figures, limit);
}

TConsoleProgress::TConsoleProgress(std::FILE* err, bool terminal, std::function<Clock::time_point()> now)
    : err_(err), terminal_(terminal), now_(std::move(now)) {}

bool TConsoleProgress::Due(const TTransferProgress& p, Clock::time_point now) const {
  if (!drawn_ || p.File != file_) return true;
  // The last figure of a transfer is always shown.
  if (p.Total > 0 && p.Bytes >= p.Total && !drewComplete_) return true;
  return now - lastDraw_ >= kRedrawInterval;
}

std::size_t TConsoleProgress::Columns() const {
  winsize size{};
  if (ioctl(fileno(err_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

void TConsoleProgress::Show(const TTransferProgress& p) {
  if (!terminal_) return;
  const Clock::time_point now = now_();
  if (!Due(p, now)) return;
  const std::string line = ProgressLineText(p, Columns());
  // Overwritten in place and the rest of the row wiped: no flicker of an empty row.
  std::fprintf(err_, "\r%s\033[K", line.c_str());
  std::fflush(err_);
  drawn_ = true;
  drewComplete_ = p.Total > 0 && p.Bytes >= p.Total;
  file_ = p.File;
  lastDraw_ = now;
}

void TConsoleProgress::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  drawn_ = false;
}

}  // namespace runner_ui
