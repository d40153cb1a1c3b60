// The main window's command reference: the viewer on the "Reference" page, "Help: Command
// list..." and the Upgrade items. The reference ships with the program; a download is only
// offered when it is missing and the user configured an add-on location. The program itself
// is never updated by a download: its package does that, and the Upgrade items say so.
#include <QMessageBox>

#include "editor/core/addon_install.h"
#include "editor/core/reference_location.h"
#include "editor/qt/addon_download_dialog.h"
#include "editor/qt/main_window.h"
#include "editor/qt/reference_guide.h"
#include "support/home_folder.h"

namespace editor_qt {

namespace {

const char* const kHelpDescription =
    "This download contains the command reference for Oltavo.\nCanceling the download will not harm any further\n"
    "execution of the program";

std::optional<std::string> FindReference() {
  return editor::FindReferenceIndex(support::ProgramFolder(), support::HomeFolder());
}

}  // namespace

QWidget* TfrmOltavoMain::MakeReferenceGuide(QWidget* parent) {
  reference_ = new TfrmReferenceGuide(
      FindReference(), editor::ReferenceFolders(support::ProgramFolder(), support::HomeFolder()), parent);
  return reference_;
}

void TfrmOltavoMain::ShowReference() {
  if (!reference_->HasReference()) reference_->SetIndex(FindReference());
  if (!reference_->HasReference()) {
    const std::string location = editor::AddOnLocation(settingsFile_);
    if (location.empty()) {
      QMessageBox::information(this, "Oltavo",
                               "The command reference is not installed, and no add-on download location is "
                               "configured (\"Location\" in the [AddOns] section of " +
                                   QString::fromStdString(settingsFile_) + ").");
    } else {
      const std::string home = support::HomeFolder();
      TAddOnRequest request{.Address = editor::AddOnAddress(location, editor::kReferenceArchive),
                            .TempFolder = home + "/Temp",
                            .TargetFolder = home + "/Help",
                            .Description = kHelpDescription};
      if (DownloadAddOn(this, request)) {
        reference_->SetIndex(FindReference());
        if (reference_->HasReference())
          QMessageBox::information(this, "Oltavo", "Your additional component is downloaded and installed !");
      }
    }
  }
  ActivateView(1);
}

void TfrmOltavoMain::ShowUpgradeNote() {
  QString text =
      "Oltavo, the script runner corvane and the executable stub are updated by the package they were "
      "installed with (the system's package manager); nothing is downloaded and started from here.";
  if (editor::AddOnLocation(settingsFile_).empty()) text += "\n\nNo add-on download location is configured.";
  QMessageBox::information(this, "Upgrade Oltavo", text);
}

}  // namespace editor_qt
