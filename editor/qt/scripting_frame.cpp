/*
 * Builds the script editing frame and answers the calls of editor::TFrameCore, which is created
 * with the frame as its IFrameUi and calls back into EditorLines, SetEditorLines, the question
 * boxes, ShowChanged and RefreshFileList. Most commands only forward to the core; printing, Find,
 * the syntax check, the log view and starting the runner are done here. Two flags, settingLines_
 * and selectingFile_, mark the frame's own changes to the text and to the file list, so the signal
 * handlers don't treat them as the user's edits or choices. The working folder is kept both in
 * folder_ and in the core, and SetWorkingFolder changes both and then refreshes the list.
 */
#include "editor/qt/scripting_frame.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSplitter>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "editor/core/editor_settings.h"
#include "editor/core/frame_core.h"
#include "editor/core/frame_texts.h"
#include "editor/core/program_files.h"
#include "editor/core/syntax_check.h"
#include "editor/qt/log_viewer.h"
#include "editor/qt/runner_launch.h"
#include "editor/qt/script_edit.h"
#include "editor/qt/script_highlighter.h"
#include "editor/qt/script_printer.h"
#include "editor/qt/script_wizard.h"
#include "support/home_folder.h"
#include "support/phone_book.h"

namespace editor_qt {

namespace {

// Uses the view's explicit length, so a string_view that is not NUL-terminated still converts
// correctly from UTF-8.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Keeps only the last path component: "/tmp/s/a.ftp" gives "a.ftp", and an empty path gives "".
std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

}  // namespace

TframScripting::TframScripting(const std::string& settingsFile, QWidget* parent)
    : QWidget(parent), settingsFile_(settingsFile), core_(std::make_unique<editor::TFrameCore>(*this)) {
  // saveStatus_ is created before ShowChanged(false) further down, because ShowChanged writes to
  // it; the toolbar is built first, so the save button, if BuildToolbar set saveButton_, starts
  // disabled.
  setObjectName("framScripting");
  editor_ = new TScriptEdit(this);
  // The highlighter takes the document as its parent, so it lives and dies with the editor's text
  // and needs no member.
  new TScriptHighlighter(editor_->document());
  commands_ = new TDropDownList("ComboBox1", this);
  dialEntries_ = new TDropDownList("ComboBox2", this);
  serverTypes_ = new TDropDownList("ComboBox3", this);
  BuildMenus();
  FillDropDowns();

  auto* toolbar = new QWidget(this);
  toolbar->setObjectName("pnlToolbar");
  toolbar->setFixedHeight(35);
  BuildToolbar(toolbar);

  filePanel_ = new QWidget(this);
  filePanel_->setObjectName("pnlFiles");
  auto* fileColumn = new QVBoxLayout(filePanel_);
  fileColumn->setContentsMargins(0, 0, 0, 0);
  fileColumn->addWidget(new QLabel("Script files", filePanel_));
  files_ = new QListWidget(filePanel_);
  files_->setObjectName("fList");
  fileColumn->addWidget(files_);
  split_ = new QSplitter(Qt::Horizontal, this);
  split_->addWidget(filePanel_);
  split_->addWidget(editor_);
  // Only the editor takes extra width when the frame grows; the sizes below are the starting pixel
  // widths of the list and the editor until RestoreSettings replaces them.
  split_->setStretchFactor(1, 1);
  split_->setSizes({106, 486});

  saveStatus_ = new QLabel(this);
  saveStatus_->setObjectName("lblSaveStatus");
  saveStatus_->setAlignment(Qt::AlignCenter);
  ShowChanged(false);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(toolbar);
  column->addWidget(split_, 1);
  column->addWidget(saveStatus_);

  editor_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(editor_, &QWidget::customContextMenuRequested, this, &TframScripting::ShowContextMenu);
  editor_->OnKeyTyped = [this] { AfterKeyTyped(); };
  // setPlainText in SetEditorLines emits textChanged too; settingLines_ keeps a load from marking
  // the script changed, but OnStateChanged still runs so the menus follow the new text.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    if (!settingLines_) core_->SetChanged(true);
    if (OnStateChanged) OnStateChanged();
  });
  connect(editor_, &QPlainTextEdit::selectionChanged, this, [this] {
    if (OnStateChanged) OnStateChanged();
  });
  connect(files_, &QListWidget::currentItemChanged, this, [this] { OnListSelection(); });
  // Comes last because it needs both core_ and files_; RestoreSettings later switches to the
  // stored folder.
  SetWorkingFolder(support::HomeSubfolder("Scripts"));
}

TframScripting::~TframScripting() = default;

// Trimmed first, so a script of blanks and empty lines counts as having no text, and Execute
// refuses it.
bool TframScripting::HasText() const { return !editor_->toPlainText().trimmed().isEmpty(); }

bool TframScripting::HasSelection() const { return editor_->textCursor().hasSelection(); }

// IFrameUi ----------------------------------------------------------------------------------

std::vector<std::string> TframScripting::EditorLines() const {
  std::vector<std::string> lines;
  // An empty document still has one block; without this check it would give one empty line instead
  // of none.
  if (editor_->document()->isEmpty()) return lines;
  // One string per block, without the line break: "a\nb" gives {"a", "b"}, and a trailing line
  // break adds a final "".
  for (QTextBlock block = editor_->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(block.text().toStdString());
  return lines;
}

void TframScripting::SetEditorLines(const std::vector<std::string>& lines) {
  QStringList text;
  for (const std::string& line : lines) text << QString::fromStdString(line);
  settingLines_ = true;
  // Joining with '\n' is the reverse of EditorLines, so the same lines come back.
  editor_->setPlainText(text.join('\n'));
  settingLines_ = false;
  // Puts the caret at the top, so a loaded script shows from its first line.
  editor_->moveCursor(QTextCursor::Start);
  UpdateFileButtons();
}

editor::TAnswer TframScripting::AskYesNoCancel(const std::string& text) {
  // Yes is the default button; any answer other than Yes or No, such as closing the box, counts as
  // Cancel.
  switch (QMessageBox::question(this, "Confirm", ToQ(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Yes)) {
    case QMessageBox::Yes: return editor::TAnswer::Yes;
    case QMessageBox::No: return editor::TAnswer::No;
    default: return editor::TAnswer::Cancel;  // QMessageBox::StandardButton is Qt's enum
  }
}

bool TframScripting::AskYesNo(const std::string& text) {
  // No is the default here, so pressing Enter declines.
  return QMessageBox::question(this, "Confirm", ToQ(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

std::optional<std::string> TframScripting::ChooseSaveName(const std::string& folder) {
  // Qt's own dialog (the same on every desktop, and one tests can drive); the core asks about
  // replacing a file itself, for the name it really writes.
  QFileDialog dialog(this, "Save As", ToQ(folder), "Script files (*.ftp)");
  dialog.setObjectName("dlgSave");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without a suffix gets ".ftp" added: "daily" becomes "daily.ftp".
  dialog.setDefaultSuffix("ftp");
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
  // Both Cancel and an accepted dialog with no file give nullopt; otherwise only the first
  // selected file is used.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first().toStdString();
}

void TframScripting::ShowError(const std::string& text) { QMessageBox::critical(this, "Error", ToQ(text)); }

void TframScripting::ShowInfo(const std::string& text) { QMessageBox::information(this, "Information", ToQ(text)); }

void TframScripting::ShowChanged(bool changed) {
  saveStatus_->setText(changed ? "<< Data changed >>" : "<< No changes >>");
  saveStatus_->setStyleSheet(QString("color: white; font-weight: bold; background: %1;")
                                 .arg(changed ? "#c00000" : "#0040a0"));
  // saveButton_ may be null; when it exists, Save is enabled only while there are unsaved changes.
  if (saveButton_ != nullptr) saveButton_->setEnabled(changed);
}

void TframScripting::RefreshFileList(const std::string& file) {
  // clear() and setCurrentItem() both emit currentItemChanged; while this flag is set
  // OnListSelection ignores them and loads nothing.
  selectingFile_ = true;
  files_->clear();
  std::vector<std::string> names;
  std::error_code error;
  // The error_code form gives an empty list for a missing or unreadable folder instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
    const std::filesystem::path& path = entry.path();
    std::string extension = path.extension().string();
    // Lowercased, so "RUN.FTP" is listed as well as "run.ftp".
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only regular files count, so a folder named "old.ftp" is not listed.
    if (extension == ".ftp" && entry.is_regular_file(error)) names.push_back(path.filename().string());
  }
  // Plain byte order: uppercase sorts before lowercase, so "B.ftp" comes before "a.ftp".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) files_->addItem(QString::fromStdString(name));
  const std::string selected = FileName(file);
  // The file is highlighted only when it sits directly in the working folder; otherwise no item is
  // current.
  if (!file.empty() && std::filesystem::path(file).parent_path() == std::filesystem::path(folder_)) {
    const auto found = files_->findItems(QString::fromStdString(selected), Qt::MatchExactly);
    if (!found.isEmpty()) files_->setCurrentItem(found.first());
  }
  selectingFile_ = false;
}

// Commands ------------------------------------------------------------------------------------

void TframScripting::NewEmpty() {
  core_->NewEmpty();
}

void TframScripting::NewFromTemplate() { core_->NewFromTemplate(emailAddress_); }

void TframScripting::NewFromWizard() {
  // The core gets a function that runs the wizard modally and returns its lines, with none after
  // Cancel; when it calls it is up to the core.
  core_->NewFromWizard([this] { return RunScriptWizard(settingsFile_, wizardDefaults_, this); });
}

void TframScripting::OpenWithDialog() {
  const QString path = QFileDialog::getOpenFileName(this, "Open", ToQ(folder_), "Script files (*.ftp);;All files (*)",
                                                    nullptr, QFileDialog::DontUseNativeDialog);
  // An empty path means the dialog was cancelled; LoadFile's result is not used.
  if (!path.isEmpty()) LoadFile(path.toStdString());
}

bool TframScripting::LoadFile(const std::string& path) { return core_->Load(path); }

void TframScripting::Save() { core_->Save(); }

void TframScripting::SaveAs() { core_->SaveAs(); }

bool TframScripting::AskSaveChanges() { return core_->AskSaveChanges(); }

void TframScripting::RemoveSelected() {
  // Acts on the list's selection, not on the open script; with nothing selected nothing is
  // removed.
  const std::string file = SelectedFile();
  if (!file.empty()) core_->Remove(file);
}

void TframScripting::ViewLog() {
  // Prefers the file selected in the list and falls back to the open script; with neither there is
  // nothing to show.
  const std::string file = SelectedFile().empty() ? core_->CurrentFile() : SelectedFile();
  if (file.empty()) return;
  if (const auto log = core_->LogToView(file)) {
    // No message when LogToView returns nothing; the information box appears only when the viewer
    // could not show the log.
    if (!ShowLogViewer(*log, this)) ShowInfo(std::string(editor::kNoLogAvailable));
  }
}

void TframScripting::Print() {
  QPrinter printer;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // A script that was never saved prints as "Untitled script".
  const std::string title = core_->CurrentFile().empty() ? "Untitled script" : FileName(core_->CurrentFile());
  PrintScript(*editor_, QString::fromStdString(title), printer);
}

void TframScripting::Help() {
  if (OnHelp) OnHelp();
}

void TframScripting::CheckSyntax() {
  // Built on the first check and kept for the program's life, shared by every frame; because it is
  // static, the lambda below can use it without a capture.
  static editor::TPhoneBookCache phoneBook(support::PhoneBookPath());
  const std::vector<std::string> lines = EditorLines();
  const editor::TSyntaxResult result =
      editor::CheckSyntax(lines, [](std::string_view name) { return phoneBook.Contains(name); });
  // The faulty line is selected before the report box appears, so it is visible behind the
  // message.
  if (result.error) editor_->SelectLine(static_cast<int>(result.line));
  ShowInfo(editor::SyntaxReport(result, lines));
}

void TframScripting::Execute() {
  // Checked before PrepareRun, so an empty script is refused without any save prompt.
  if (!HasText()) {
    ShowError("There is no Script to execute !?");
    return;
  }
  const auto script = core_->PrepareRun();
  if (!script) return;  // the save was cancelled or failed: nothing to run
  // The runner program gets the prepared script's path; only the file name appears in the error.
  if (!StartRunner(editor::RunnerProgram(), *script))
    ShowError("Unable to execute \"" + FileName(*script) + "\" !");
}

void TframScripting::ChangeWorkingFolder() {
  QFileDialog dialog(this, "Select Script path", ToQ(folder_));
  dialog.setObjectName("dlgFolder");
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, "Choose");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // The new folder is written to the settings file at once, not only when the window closes.
  SetWorkingFolder(dialog.selectedFiles().first().toStdString());
  SaveSettings();
}

void TframScripting::Find() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, "Find", "Find:", QLineEdit::Normal, lastFind_, &ok);
  // Cancel or an empty search leaves the last search text unchanged.
  if (!ok || text.isEmpty()) return;
  lastFind_ = text;
  // From the caret on, then once more from the top.
  if (!editor_->find(text)) {
    // When the text is in the document at all, the second search from the top finds it; otherwise
    // the caret stays at the start.
    editor_->moveCursor(QTextCursor::Start);
    if (!editor_->find(text)) ShowInfo("\"" + text.toStdString() + "\" not found.");
  }
}

// Settings, list and keys ------------------------------------------------------------------

void TframScripting::RestoreSettings() {
  // The current list width and the home "Scripts" folder are passed as the values to use where
  // none are stored.
  const editor::TFileListSettings stored =
      editor::ReadFileListSettings(settingsFile_, split_->sizes().value(0), support::HomeSubfolder("Scripts"));
  // The editor gets the rest of the splitter, at least 1 pixel: width 600 with a stored 150 gives
  // {150, 450}; a stored 700 gives {700, 1}.
  split_->setSizes({stored.Width, std::max(1, split_->width() - stored.Width)});
  SetWorkingFolder(stored.Folder);
  // Whatever the folder switch did, the frame ends up reporting no changes.
  core_->SetChanged(false);
}

void TframScripting::SaveSettings() {
  (void)editor::WriteFileListSettings(settingsFile_, {split_->sizes().value(0), folder_});
}

void TframScripting::SetWorkingFolder(const std::string& folder) {
  folder_ = folder;
  core_->SetWorkingFolder(folder);
  // Refreshing with the core's current file re-selects it when it lies in the new folder.
  RefreshFileList(core_->CurrentFile());
}

std::string TframScripting::SelectedFile() const {
  const QListWidgetItem* item = files_->currentItem();
  if (item == nullptr) return "";
  // The folder and the item's text joined with "/"; an empty string when no item is current.
  return folder_ + "/" + item->text().toStdString();
}

void TframScripting::OnListSelection() {
  if (selectingFile_) return;
  const std::string file = SelectedFile();
  // Choosing the script that is already open does not reload it.
  if (!file.empty() && file != core_->CurrentFile()) core_->Load(file);
}

void TframScripting::UpdateFileButtons() {
  // Unlike HasText, any non-empty document counts, so a script of blank lines still enables these
  // buttons.
  const bool lines = !EditorLines().empty();
  for (const char* name : {"RxSpeedButton4", "RxSpeedButton5", "RxSpeedButton8", "RxSpeedButton6",
                           "btnCreateEXEfile", "RxSpeedButton3"})
    if (auto* button = findChild<QToolButton*>(name)) button->setEnabled(lines);
}

// The menu is positioned in screen coordinates, hence the mapping from the editor's own point.
void TframScripting::ShowContextMenu(const QPoint& point) { contextMenu_->popup(editor_->mapToGlobal(point)); }

void TframScripting::AfterKeyTyped() {
  // A line that reads "SERVERTYPE=" (blanks aside, any case) offers the server types.
  QString line = editor_->CaretLine().toUpper();
  line.remove(' ');
  // The menu opens near the editor's top-left corner, not at the caret.
  if (line == "SERVERTYPE=") serversMenu_->popup(editor_->mapToGlobal(QPoint(10, 10)));
}

}  // namespace editor_qt
