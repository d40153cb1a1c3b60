#pragma once
// A dialog shown without a nested event loop: it is shown and returns at once; whoever waits
// for it pumps the runner's loop (which pumps Qt) until Done(). Destroying it closes it.
// Tests: tests/ui_qt/boxes_test.cpp
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <functional>
#include <memory>

#include "runner/ui/front_end.h"

namespace runner_ui_qt {

// Adds "OK" (accepts) and "Cancel" (rejects) to the foot of `dialog`'s column.
QDialogButtonBox* AddOkCancel(QDialog& dialog, QBoxLayout& column);

class TPendingDialog : public runner_ui::IPendingBox {
 public:
  // `answer` reads the dialog's answer once it is finished; `okCode` is what Close() finishes
  // it with.
  TPendingDialog(std::unique_ptr<QDialog> dialog, int okCode,
                 std::function<std::string(QDialog&)> answer);
  ~TPendingDialog() override;

  bool Done() const override { return done_; }
  std::string Answer() const override { return done_ ? answer_ : std::string(); }
  void Close() override;
  QDialog& Dialog() { return *dialog_; }

 private:
  std::unique_ptr<QDialog> dialog_;
  int okCode_;
  std::function<std::string(QDialog&)> read_;
  QMetaObject::Connection finished_;
  bool done_ = false;
  std::string answer_;
};

}  // namespace runner_ui_qt
