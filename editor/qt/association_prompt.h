#pragma once
// The .ftp association in the editor's windows: the start-up prompt "Assign Extensions ?"
// (switched off by its "Don't show this again." box through "Dialogs"/"FileAssociations" in the
// editor settings file) and the System menu's commands, over editor/core/file_association.h.
// Tests: tests/editor_qt/association_test.cpp
#include <QDialog>
#include <string>

class QCheckBox;

namespace editor_qt {

class TfrmAssignExtensions : public QDialog {
 public:
  explicit TfrmAssignExtensions(QWidget* parent);
  bool DontShowAgain() const;

 private:
  QCheckBox* cbxDont_ = nullptr;
};

// Shows the prompt unless it was switched off; true when the user chose Yes.
bool AskAssociation(QWidget* parent, const std::string& settingsFile);
// "Assign .FTP files to Oltavo": registers the runner and says whether that worked.
void AssignFtpFiles(QWidget* parent);
// "Remove .FTP assignment.": removes what runs this runner; says when that failed.
void RemoveFtpAssignment(QWidget* parent);
// Whether .ftp files run this editor's runner.
bool FtpFilesAssociated();

}  // namespace editor_qt
