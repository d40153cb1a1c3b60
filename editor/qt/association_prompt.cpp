/*
 * Asks whether to associate script files with the runner, and carries out registering, removing
 * and checking the association through the editor core with the runner's path, showing each result
 * in a message box. AskAssociation reads "Dialogs"/"FileAssociations" from the settings file
 * (default true) and returns false without showing the dialog once it is off. Ticking "Don't show
 * this again." turns the flag off whatever the answer.
 */
#include "editor/qt/association_prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/core/file_association.h"
#include "editor/core/program_files.h"
#include "editor/core/tool_commands.h"
#include "support/ini_file.h"

namespace editor_qt {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfrmAssignExtensions::TfrmAssignExtensions(QWidget* parent) : QDialog(parent) {
  setObjectName("frmAssignExtensions");
  setWindowTitle("Assign Extensions ?");
  auto* layout = new QVBoxLayout(this);
  auto* question = new QLabel("Associate Zandrel's file extensions to the System's registry ?", this);
  question->setStyleSheet("font-weight: bold;");
  layout->addWidget(question);
  auto* text = new QLabel(
      "This is highly recommended. It enables you to make use of Oltavo's Script Execution by "
      "double-clicking the .FTP files. If you want to remove the extensions later on you can do so "
      "via the main window's System menu.",
      this);
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* note = new QPlainTextEdit(this);
  note->setObjectName("mmoNote");
  note->setReadOnly(true);
  note->setPlainText("The below file extension introduces \nZandrel's implementation files for\n"
                     "script manipulation. \n\n   .FTP:  Files containing FTP Scripts \n"
                     "          containing Zandrel's Oltavo \n          language. ");
  note->setFont(QFont("Monospace"));
  // The height fits eight lines of the monospace font plus a small margin, enough for the note's
  // seven lines without a scroll bar.
  note->setFixedHeight(note->fontMetrics().lineSpacing() * 8 + 12);
  layout->addWidget(note);
  cbxDont_ = new QCheckBox("Don't show this again.", this);
  cbxDont_->setObjectName("cbxDont");
  layout->addWidget(cbxDont_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, this);
  connect(buttons->button(QDialogButtonBox::Yes), &QPushButton::clicked, this, &QDialog::accept);
  connect(buttons->button(QDialogButtonBox::No), &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Width is fixed at 460 and height comes from the layout's hint, so the dialog cannot be
  // resized.
  setFixedSize(460, sizeHint().height());
}

bool TfrmAssignExtensions::DontShowAgain() const { return cbxDont_->isChecked(); }

bool AskAssociation(QWidget* parent, const std::string& settingsFile) {
  support::TIniFile settings(settingsFile);
  // When the prompt is switched off, the caller gets the same false as a "No".
  if (!settings.ReadBool("Dialogs", "FileAssociations", true)) return false;
  TfrmAssignExtensions dialog(parent);
  const bool yes = dialog.exec() == QDialog::Accepted;
  // A failed write only means the prompt comes again next time.
  if (dialog.DontShowAgain()) (void)settings.WriteBool("Dialogs", "FileAssociations", false);
  return yes;
}

void AssignFtpFiles(QWidget* parent) {
  const auto registered = editor::RegisterAssociation(editor::RunnerProgram());
  if (!registered) {
    QMessageBox::critical(parent, "Error", ToQ(registered.Error().Message));
    return;
  }
  QString text = editor::kRegisteredMessage;
  // Extra text returned by the registration follows the standard message after a blank line.
  if (!registered.Value().empty()) text += "\n\n" + ToQ(registered.Value());
  QMessageBox::information(parent, "Information", text);
}

void RemoveFtpAssignment(QWidget* parent) {
  const auto removed = editor::RemoveAssociation(editor::RunnerProgram());
  if (!removed) {
    QMessageBox::critical(parent, "Error", ToQ(removed.Error().Message));
    return;
  }
  // A successful removal is shown as a warning box carrying kUnregisteredMessage.
  QMessageBox::warning(parent, "Warning", editor::kUnregisteredMessage);
}

bool FtpFilesAssociated() { return editor::IsAssociated(editor::RunnerProgram()); }

}  // namespace editor_qt
