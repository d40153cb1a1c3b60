#include "runner/ui/qt/pending_dialog.h"

namespace runner_ui_qt {

TPendingDialog::TPendingDialog(std::unique_ptr<QDialog> dialog, int okCode,
                               std::function<std::string(QDialog&)> answer)
    : dialog_(std::move(dialog)), okCode_(okCode), read_(std::move(answer)) {
  dialog_->setWindowModality(Qt::NonModal);  // the runner window's Cancel stays usable
  finished_ = QObject::connect(dialog_.get(), &QDialog::finished, dialog_.get(), [this] {
    answer_ = read_(*dialog_);
    done_ = true;
  });
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

TPendingDialog::~TPendingDialog() { QObject::disconnect(finished_); }

void TPendingDialog::Close() {
  if (!done_) dialog_->done(okCode_);
}

}  // namespace runner_ui_qt
