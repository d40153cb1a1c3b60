// "Compile to EXE file": the frame's side of the executable builder (editor/core/exe_builder.h).
// The script is saved first; the program is built from a copy of the editor's text, so the
// editor never shows the scrambled passwords that the program carries.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <filesystem>

#include "editor/core/exe_builder.h"
#include "editor/core/frame_core.h"
#include "editor/core/program_files.h"
#include "editor/qt/scripting_frame.h"

namespace editor_qt {

namespace {

const char kHiddenQuestion[] =
    "Do you want the executable to hide the main screen during execution or\ndo you want it to be "
    "visible ?\n\nYou can compile the script with this option on. This will force\nthe application "
    "NOT to display it's main execution window.\nHowever, you also have the option to use a "
    "parameter, /hide,\nwhen you the execute the script executable. The result is the same.\nYour "
    "message boxes and/or generated windows will however be displayed.\n\nDo you want the "
    "application to be visible ?";

}  // namespace

void TframScripting::CompileToExe() {
  if (!HasText()) {
    ShowError("There is no Script to execute !?");
    return;
  }
  // A program is built from a saved script only: its name and folder propose the output.
  const auto script = core_->PrepareRun();
  if (!script) return;
  const std::string stub = editor::StubProgram();
  std::error_code error;
  if (!std::filesystem::is_regular_file(stub, error)) {
    ShowError("The executable stub is not installed: " + stub);
    return;
  }
  const auto visible = QMessageBox::question(this, "Information", kHiddenQuestion,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (visible == QMessageBox::Cancel || visible == QMessageBox::Escape) return;

  const std::filesystem::path proposed = std::filesystem::path(*script).replace_extension();
  QFileDialog dialog(this, "Create EXE file for script...", QString::fromStdString(proposed.string()),
                     "All files (*)");
  dialog.setObjectName("EXEsave");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.selectFile(QString::fromStdString(proposed.filename().string()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string output = dialog.selectedFiles().first().toStdString();

  editor::TScriptFile file = core_->Format();
  file.Lines = EditorLines();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto built = editor::BuildExecutable(stub, *script, file, editor::RunnerProgram(),
                                             visible == QMessageBox::No, output);
  QApplication::restoreOverrideCursor();
  if (!built) {
    ShowError(built.Error().Message);
    return;
  }
  std::string text = "The executable " + output + " runs the script with corvane.";
  if (const std::string note = editor::BuildNoteText(built.Value()); !note.empty()) text = note + "\n\n" + text;
  ShowInfo(text);
}

}  // namespace editor_qt
