#pragma once
// The script wizard's dialog: four pages (Description, Dialup, Host, Activity) beside a
// vertical banner, Finish and Cancel. The Activity page builds one page per row of the
// activity table (editor/core/wizard_script.h); Submit appends the chosen activity's lines to
// the list below it. The lines themselves, Finish's script and the remembered fields are the
// core's; this file only shows them.
// Tests: tests/editor_qt/script_wizard_test.cpp
#include <QDialog>
#include <string>
#include <vector>

#include "editor/core/wizard_script.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace editor_qt {

class TActivityPage;

class TfrmScriptWizard : public QDialog {
 public:
  // Loads the remembered fields from `settingsFile` (the options' dial-up values where none
  // are stored) and the phone book's entry names.
  TfrmScriptWizard(const std::string& settingsFile, const editor::TWizardDialDefaults& defaults,
                   QWidget* parent);
  ~TfrmScriptWizard() override;

  // The script Finish built; empty after Cancel.
  const std::vector<std::string>& Result() const { return result_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildDescription();
  QWidget* BuildDialup();
  QWidget* BuildHost();
  QWidget* BuildActivity();
  void ShowForm(const editor::TWizardForm& form, const std::string& problem);
  editor::TWizardForm FormOfFields() const;
  void SelectActivity(int index);
  void Submit();
  void CloseActivity();
  void Finish();
  void FillFromDialEntry();

  std::string settingsFile_;
  std::vector<std::string> result_;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* description_ = nullptr;
  QCheckBox* doNotDial_ = nullptr;
  QComboBox* dialEntry_ = nullptr;
  QLineEdit* dialUser_ = nullptr;
  QLineEdit* dialPass_ = nullptr;
  QLabel* dialProblem_ = nullptr;
  QLineEdit* host_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* timeout_ = nullptr;
  QCheckBox* viaProxy_ = nullptr;
  QLineEdit* proxy_ = nullptr;
  QLineEdit* proxyPort_ = nullptr;
  QComboBox* commands_ = nullptr;
  QWidget* activityArea_ = nullptr;
  QStackedWidget* activityPages_ = nullptr;
  std::vector<TActivityPage*> activities_;
  QPushButton* submit_ = nullptr;
  QPlainTextEdit* activityLines_ = nullptr;
};

// Runs the wizard modally over `parent`: the script, or no lines when it was cancelled.
std::vector<std::string> RunScriptWizard(const std::string& settingsFile,
                                         const editor::TWizardDialDefaults& defaults, QWidget* parent);

}  // namespace editor_qt
