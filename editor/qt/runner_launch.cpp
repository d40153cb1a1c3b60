#include "editor/qt/runner_launch.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/process.h"

namespace editor_qt {

namespace {

// Reaps `pid` once it has ended; the notifier lives on the application object, as long as Qt's
// loop runs. Without a pidfd (kernels before 5.3) the ended child stays a zombie until the
// editor ends.
void ReapWhenEnded(pid_t pid) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, fd, pid] {
    if (::waitpid(pid, nullptr, WNOHANG) == 0) return;
    notifier->setEnabled(false);
    ::close(fd);
    notifier->deleteLater();
  });
}

}  // namespace

support::Status StartRunner(const std::string& program, const std::string& script) {
  const bool searchPath = program.find('/') == std::string::npos;
  auto pid = support::SpawnProgram({program, script}, "", searchPath);
  if (!pid) return pid.Error();
  ReapWhenEnded(pid.Value());
  return {};
}

}  // namespace editor_qt
