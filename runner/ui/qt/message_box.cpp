/*
 * Makes the plain message box and the Yes/No question box as TPendingDialogs, each shown at once
 * and read when it finishes.
 */
#include "runner/ui/qt/message_box.h"

#include <QMessageBox>

namespace runner_ui_qt {

namespace {

std::unique_ptr<QMessageBox> NewBox(QMessageBox::Icon icon, const std::string& text,
                                    const std::string& caption, QMessageBox::StandardButtons buttons) {
  auto box = std::make_unique<QMessageBox>(icon, QString::fromStdString(caption),
                                           QString::fromStdString(text), buttons);
  box->setTextFormat(Qt::PlainText);  // a script's text is never markup
  return box;
}

}  // namespace

// The answer is always empty, and Close() finishes the box as OK.
std::unique_ptr<TPendingDialog> OpenMessageBox(const std::string& text, const std::string& caption) {
  return std::make_unique<TPendingDialog>(NewBox(QMessageBox::NoIcon, text, caption, QMessageBox::Ok),
                                          QMessageBox::Ok, [](QDialog&) { return std::string(); });
}

std::unique_ptr<TPendingDialog> OpenQuestionBox(const std::string& question, const std::string& caption) {
  auto box = NewBox(QMessageBox::Question, question, caption, QMessageBox::Yes | QMessageBox::No);
  // No is the default, so Enter answers No, and Close() also finishes with No.
  box->setDefaultButton(QMessageBox::No);
  return std::make_unique<TPendingDialog>(std::move(box), QMessageBox::No, [](QDialog& d) {
    // Only a click on Yes gives "yes"; a box finished any other way, as by Close(), gives the
    // empty answer.
    auto& asked = static_cast<QMessageBox&>(d);
    return asked.standardButton(asked.clickedButton()) == QMessageBox::Yes ? std::string("yes") : std::string();
  });
}

}  // namespace runner_ui_qt
