/*
 * A tool window kept on top holds two read-only panes: the queued files and the copy's error
 * history. ShowQueue replaces both texts on every call, shows the window if it is hidden, and
 * scrolls the history to its end. Closing only hides the window, so the same instance is shown
 * again on the next update.
 */
#include "runner/ui/qt/copy_queue_window.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"

namespace runner_ui_qt {

namespace {

// An empty list gives an empty text, which clears the pane.
QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join('\n');
}

}  // namespace

TCopyQueueWindow::TCopyQueueWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmCrossServersScript");
  setWindowTitle("Cross Servers Queing...");
  queued_ = new QPlainTextEdit(this);
  queued_->setObjectName("memQueuedFiles");
  queued_->setReadOnly(true);
  QFont italic = queued_->font();
  italic.setItalic(true);
  queued_->setFont(italic);
  history_ = new QPlainTextEdit(this);
  history_->setObjectName("memHistory");
  history_->setReadOnly(true);
  history_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // History lines are not wrapped: a long error stays on one row and is reached with the
  // horizontal bar.
  history_->setLineWrapMode(QPlainTextEdit::NoWrap);
  history_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  history_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  close_ = new QPushButton("Close", this);
  close_->setObjectName("btnOK");
  // Closing only hides the window: the copy, if one still runs, goes on.
  connect(close_, &QPushButton::clicked, this, &QWidget::hide);

  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel("Queued files...", this));
  column->addWidget(queued_, 1);
  column->addWidget(new QLabel(" History...", this));
  column->addWidget(history_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);
  column->addLayout(buttons);
  resize(480, 360);
}

void TCopyQueueWindow::ShowQueue(const runner_ui::TCopyQueue& queue) {
  queued_->setPlainText(Joined(queue.Queued));
  history_->setPlainText(Joined(queue.History));
  // An update of a window that is already open neither moves nor raises it.
  if (!isVisible()) {
    show();
    // Centred only the first time: a window the user moved and then closed comes back where they
    // left it.
    if (!placed_) {
      CentreOnScreen(*this);  // the frame around it is known only once it is shown
      placed_ = true;
    }
    raise();
  }
  // The last error in view (the layout is known once the window is shown).
  history_->moveCursor(QTextCursor::End);
  history_->ensureCursorVisible();
  history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
}

}  // namespace runner_ui_qt
