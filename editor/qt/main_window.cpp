/*
 * Lays out the main window: a bordered client area holding the view button bar, a strip that
 * collapses that bar, and a captioned page stack with the scripting frame at index 0 and the
 * reference guide at index 1. Construction only builds the layout and menus. Window placement,
 * splitter state, frame settings and the association prompt wait for the first show. Closing asks
 * about unsaved changes first, then writes the frame settings, splitter state and placement to the
 * settings file.
 */
#include "editor/qt/main_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "editor/core/app_options.h"
#include "editor/qt/about_box.h"
#include "editor/qt/association_prompt.h"
#include "editor/qt/gradient_caption.h"
#include "editor/qt/script_edit.h"
#include "editor/qt/scripting_frame.h"
#include "editor/qt/splash_window.h"
#include "editor/qt/splitter_strip.h"
#include "editor/qt/view_bar.h"
#include "editor/qt/window_placement.h"

namespace editor_qt {

namespace {

// Width of the button bar in pixels; when the splitter strip is minimized the bar shrinks to 1.
constexpr int kButtonBarWidth = 81;

}  // namespace

TfrmOltavoMain::TfrmOltavoMain(const std::string& version, const std::string& settingsFile, TSplashWindow* splash)
    : version_(version),
      settingsFile_(settingsFile),
      splash_(splash),
      options_(std::make_unique<editor::TAppOptions>("OltavoUser")) {
  setObjectName("frmOltavoMain");
  setWindowTitle("Zandrel's Oltavo - [Script editor]");
  resize(790, 589);
  // The menus connect to frame_ and its editor, so the layout has to be built first.
  BuildLayout();
  BuildMenus();
}

TfrmOltavoMain::~TfrmOltavoMain() = default;

void TfrmOltavoMain::BuildLayout() {
  auto* client = new QWidget(this);
  client->setObjectName("pnlClient");
  client->setAutoFillBackground(true);
  QPalette border = client->palette();
  // The border is the inactive highlight colour made 50% lighter (factor 150).
  border.setColor(QPalette::Window, border.color(QPalette::Inactive, QPalette::Highlight).lighter(150));
  client->setPalette(border);
  auto* row = new QHBoxLayout(client);
  row->setContentsMargins(10, 10, 10, 10);
  row->setSpacing(0);

  buttonBar_ = new QWidget(client);
  buttonBar_->setObjectName("pnlButtonBar");
  buttonBar_->setFixedWidth(kButtonBarWidth);
  buttonBar_->setAutoFillBackground(true);
  auto* barLayout = new QVBoxLayout(buttonBar_);
  barLayout->setContentsMargins(0, 0, 0, 0);
  viewBar_ = new TViewBar(buttonBar_);
  viewBar_->AddButton("fcoEditor", "Editor", 0);
  viewBar_->AddButton("fcoReference", "Reference", 1);
  barLayout->addWidget(viewBar_);
  // The tags match the order the pages were added, 0 for the frame and 1 for the reference guide,
  // so each tag is used directly as the page index.
  viewBar_->OnChange = [this](int tag) {
    pages_->setCurrentIndex(tag);
    caption_->setText(tag == 0 ? "  Oltavo Editor" : "  Command Reference");
    UpdateMenus();
  };

  splitter_ = new TSplitterStrip(client);
  splitter_->OnToggle = [this](bool minimized) { buttonBar_->setFixedWidth(minimized ? 1 : kButtonBarWidth); };

  auto* right = new QWidget(client);
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  caption_ = new TGradientCaption(right);
  caption_->setObjectName("pnlTopPanel");
  caption_->setText("   Oltavo Editor");
  pages_ = new QStackedWidget(right);
  pages_->setObjectName("pcPages");
  frame_ = new TframScripting(settingsFile_, pages_);
  pages_->addWidget(frame_);
  pages_->addWidget(MakeReferenceGuide(pages_));
  column->addWidget(caption_);
  column->addWidget(pages_, 1);

  row->addWidget(buttonBar_);
  row->addWidget(splitter_);
  row->addWidget(right, 1);
  setCentralWidget(client);
  statusBar()->setObjectName("FriendlyStatusBar1");

  frame_->OnHelp = [this] { ShowReference(); };
  frame_->SetEmailAddress(options_->EmailAddress);
  frame_->SetWizardDefaults({.AutoDial = options_->AutoDial, .DialEntry = options_->DialEntry,
                             .DialUser = options_->DialUser, .DialPass = options_->DialPass});
  // Whenever the frame reports a change, the menus are recomputed, so Save, Copy and the other
  // items follow the current text and selection.
  frame_->OnStateChanged = [this] { UpdateMenus(); };
}

void TfrmOltavoMain::ActivateView(int tag) { viewBar_->Activate(tag); }

int TfrmOltavoMain::ActiveView() const { return viewBar_->ActiveTag(); }

void TfrmOltavoMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent fires on every show, for example after a minimize, but shown_ makes FirstShow run
  // only once.
  if (!shown_) FirstShow();
}

void TfrmOltavoMain::FirstShow() {
  shown_ = true;
  ApplyPlacement(*this, editor::ReadWindowPlacement(settingsFile_));
  // When the settings file has no stored value, the splitter keeps its current state.
  splitter_->SetMinimized(editor::ReadSplitterMinimised(settingsFile_).value_or(splitter_->Minimized()));
  frame_->RestoreSettings();
  ActivateView(0);
  frame_->Editor()->setFocus();
  if (splash_ != nullptr) {
    splash_->close();
    splash_ = nullptr;
  }
  // After the window is up, so the prompt stands over it.
  QTimer::singleShot(0, this, [this] {
    associated_ = FtpFilesAssociated();
    // The prompt only appears when .ftp files are not already associated. AskAssociation then
    // applies the user's "don't show again" choice itself.
    if (!associated_ && AskAssociation(this, settingsFile_)) {
      AssignFtpFiles(this);
      associated_ = FtpFilesAssociated();
    }
  });
}

void TfrmOltavoMain::closeEvent(QCloseEvent* event) {
  // Closing by the window manager is File, Exit: nothing unsaved goes without a question.
  if (!closed_ && !frame_->AskSaveChanges()) {
    event->ignore();
    return;
  }
  if (!closed_) SaveState();
  closed_ = true;
  event->accept();
}

void TfrmOltavoMain::SaveState() {
  // Failures are not reported: the window is closing, and the next start uses the defaults.
  frame_->SaveSettings();
  (void)editor::WriteSplitterMinimised(settingsFile_, splitter_->Minimized());
  (void)editor::WriteWindowPlacement(settingsFile_, PlacementOf(*this));
}

void TfrmOltavoMain::ShowAbout() {
  TAboutBox about(version_, this);
  about.exec();
}

}  // namespace editor_qt
