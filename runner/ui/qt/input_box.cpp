/*
 * Wraps a text QInputDialog in a TPendingDialog whose answer is the typed text on OK and empty
 * otherwise. An accepted empty entry and a Cancel therefore give the same answer.
 */
#include "runner/ui/qt/input_box.h"

#include <QInputDialog>

namespace runner_ui_qt {

std::unique_ptr<TPendingDialog> OpenInputBox(const std::string& caption, const std::string& prompt) {
  auto dialog = std::make_unique<QInputDialog>();
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(QString::fromStdString(caption));
  dialog->setLabelText(QString::fromStdString(prompt));
  dialog->setTextValue(QString());
  return std::make_unique<TPendingDialog>(std::move(dialog), QDialog::Accepted, [](QDialog& d) {
    auto& input = static_cast<QInputDialog&>(d);
    return input.result() == QDialog::Accepted ? input.textValue().toStdString() : std::string();
  });
}

}  // namespace runner_ui_qt
