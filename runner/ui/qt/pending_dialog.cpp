/*
 * Shows a dialog without blocking and records its answer once, when Qt reports it finished;
 * callers poll Done() and then take Answer().
 */
#include "runner/ui/qt/pending_dialog.h"

#include <QPushButton>

namespace runner_ui_qt {

QDialogButtonBox* AddOkCancel(QDialog& dialog, QBoxLayout& column) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText("OK");
  buttons->button(QDialogButtonBox::Cancel)->setText("Cancel");
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  column.addWidget(buttons);
  return buttons;
}

TPendingDialog::TPendingDialog(std::unique_ptr<QDialog> dialog, int okCode,
                               std::function<std::string(QDialog&)> answer)
    : dialog_(std::move(dialog)), okCode_(okCode), read_(std::move(answer)) {
  dialog_->setWindowModality(Qt::NonModal);  // the runner window's Cancel stays usable
  // The dialog is the connection's context, so the connection ends with it. The answer is read
  // before done_ is set, so Done() never reports an unread answer.
  finished_ = QObject::connect(dialog_.get(), &QDialog::finished, dialog_.get(), [this] {
    answer_ = read_(*dialog_);
    done_ = true;
  });
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

// Disconnecting first keeps a finished signal during teardown from running the handler, which uses
// this.
TPendingDialog::~TPendingDialog() { QObject::disconnect(finished_); }

void TPendingDialog::Close() {
  if (!done_) dialog_->done(okCode_);
}

}  // namespace runner_ui_qt
