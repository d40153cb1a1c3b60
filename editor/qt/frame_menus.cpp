// The script editing frame's toolbar, its drop-down menus (new document, tools), the editor's
// context menu and the lists it drops down (commands, dial-up entries, server types).
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QHBoxLayout>

#include "editor/core/frame_texts.h"
#include "editor/qt/script_edit.h"
#include "editor/qt/scripting_frame.h"
#include "support/phone_book.h"

namespace editor_qt {

namespace {

// One toolbar button as data, which BuildToolbar turns into a QToolButton. A null Command means
// the click is wired elsewhere by object name: RxSpeedButton9, 10 and 11 go to the editor's copy,
// cut and paste, and RxSpeedButton2 and 12 open menus.
struct TToolButtonRow {
  const char* Name;
  const char* Hint;
  const char* Theme;               // the desktop theme's icon, when it has one
  QStyle::StandardPixmap Fallback;  // else one of the style's
  const char* Text;                // when neither gives an icon
  void (TframScripting::*Command)();
};

// The row order is the left-to-right order on the toolbar. BuildToolbar looks up SaveBtn,
// RxSpeedButton2 and RxSpeedButton9 to 12 by name with findChild and uses the results without a
// null check, so those names must stay exactly as written here.
const TToolButtonRow kToolButtons[] = {
    {"btnChangePath", "Change working folder...", "folder-open", QStyle::SP_DirOpenIcon, "Folder",
     &TframScripting::ChangeWorkingFolder},
    {"RxSpeedButton9", "Copy", "edit-copy", QStyle::SP_CustomBase, "Copy", nullptr},
    {"RxSpeedButton10", "Cut", "edit-cut", QStyle::SP_CustomBase, "Cut", nullptr},
    {"RxSpeedButton11", "Paste", "edit-paste", QStyle::SP_CustomBase, "Paste", nullptr},
    {"RxSpeedButton2", "New script...", "document-new", QStyle::SP_FileIcon, "New", nullptr},
    {"SaveBtn", "Save...", "document-save", QStyle::SP_DialogSaveButton, "Save", &TframScripting::Save},
    {"RxSpeedButton1", "Save As...", "document-save-as", QStyle::SP_CustomBase, "Save As", &TframScripting::SaveAs},
    {"RxSpeedButton4", "Remove script...", "edit-delete", QStyle::SP_TrashIcon, "Remove",
     &TframScripting::RemoveSelected},
    {"RxSpeedButton5", "View log of last process...", "text-x-generic", QStyle::SP_FileDialogContentsView, "Log",
     &TframScripting::ViewLog},
    {"RxSpeedButton8", "Print current Scriptfile...", "document-print", QStyle::SP_CustomBase, "Print",
     &TframScripting::Print},
    {"RxSpeedButton7", "Help: Command list...", "help-contents", QStyle::SP_DialogHelpButton, "Help",
     &TframScripting::Help},
    {"RxSpeedButton6", "Syntax check commands...", "tools-check-spelling", QStyle::SP_DialogApplyButton, "Check",
     &TframScripting::CheckSyntax},
    {"btnCreateEXEfile", "Compile to EXE file", "application-x-executable", QStyle::SP_ComputerIcon, "EXE",
     &TframScripting::CompileToExe},
    {"RxSpeedButton12", "Tools menu...", "preferences-system", QStyle::SP_FileDialogListView, "Tools", nullptr},
    {"RxSpeedButton3", "Execute script...", "media-playback-start", QStyle::SP_MediaPlay, "Run",
     &TframScripting::Execute},
};

// Converts using the view's length, so the text needs no terminating null; the bytes are read as
// UTF-8.
QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The copy, cut and paste connections use editor_, and the New and Tools buttons use newMenu_ and
// toolsMenu_, so both the editor and BuildMenus must be in place before this runs.
void TframScripting::BuildToolbar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(1);
  for (const TToolButtonRow& item : kToolButtons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(item.Name);
    button->setToolTip(item.Hint);
    button->setAutoRaise(true);
    // The icon is chosen in order: the theme's icon, then the style's icon, then plain text.
    // SP_CustomBase marks a row that has no style icon. For example, Copy with no "edit-copy" in
    // the theme skips the style and shows the word "Copy".
    QIcon icon = QIcon::fromTheme(item.Theme);
    if (icon.isNull() && item.Fallback != QStyle::SP_CustomBase) icon = style()->standardIcon(item.Fallback);
    if (icon.isNull()) button->setText(item.Text);
    else button->setIcon(icon);
    if (item.Command != nullptr) {
      // The member pointer is copied and captured by value, and each click calls it on this frame.
      auto command = item.Command;
      connect(button, &QToolButton::clicked, this, [this, command] { (this->*command)(); });
    }
    row->addWidget(button);
  }
  row->addStretch();
  // saveButton_ keeps the Save button, which starts disabled.
  saveButton_ = bar->findChild<QToolButton*>("SaveBtn");
  saveButton_->setEnabled(false);
  connect(bar->findChild<QToolButton*>("RxSpeedButton9"), &QToolButton::clicked, editor_, &QPlainTextEdit::copy);
  connect(bar->findChild<QToolButton*>("RxSpeedButton10"), &QToolButton::clicked, editor_, &QPlainTextEdit::cut);
  connect(bar->findChild<QToolButton*>("RxSpeedButton11"), &QToolButton::clicked, editor_, &QPlainTextEdit::paste);
  // InstantPopup makes the New and Tools buttons open their menus as soon as they are pressed,
  // with no separate arrow to click.
  for (auto [name, menu] : {std::pair{"RxSpeedButton2", newMenu_}, std::pair{"RxSpeedButton12", toolsMenu_}}) {
    auto* button = bar->findChild<QToolButton*>(name);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
  }
}

// A drop-down list opens where the editor was last clicked.
void TframScripting::PopUp(TDropDownList* list) {
  // LastClickPoint is in the editor's coordinates, and mapTo converts it into the frame's, where
  // the list is placed. This requires the editor to be a descendant of this frame.
  list->PopUpAt(editor_->mapTo(this, editor_->LastClickPoint()));
}

// Creates the New, Tools, editor context and server-type menus. BuildToolbar attaches the first
// two to its buttons, so this has to run before BuildToolbar.
void TframScripting::BuildMenus() {
  newMenu_ = new QMenu(this);
  newMenu_->setObjectName("mnuNewDocument");
  newMenu_->addAction("&Empty document", this, &TframScripting::NewEmpty)->setObjectName("Emptydocument1");
  newMenu_->addAction("Scripting &Wizard", this, &TframScripting::NewFromWizard)->setObjectName("ScriptingWizard1");
  newMenu_->addAction("&Default settings", this, &TframScripting::NewFromTemplate)->setObjectName("Default1");
  newMenu_->addSeparator();
  newMenu_->addAction("&Create a Send-To menu item Script...")->setObjectName("SendTo1");

  toolsMenu_ = new QMenu(this);
  toolsMenu_->setObjectName("mnuTools");
  QAction* execute = toolsMenu_->addAction("Execute script", this, &TframScripting::Execute);
  execute->setObjectName("Executescript1");
  QAction* exe = toolsMenu_->addAction("Compile to EXE file", this, &TframScripting::CompileToExe);
  exe->setObjectName("CompiletoEXEfile1");
  toolsMenu_->addSeparator()->setVisible(false);
  toolsMenu_->addAction("Download Script Compiler")->setVisible(false);
  toolsMenu_->addSeparator();
  toolsMenu_->addAction("Change working folder...", this, &TframScripting::ChangeWorkingFolder)
      ->setObjectName("ChangedefaultScriptpath1");
  // The enabled states are checked again each time the menu opens, so Execute and Compile are
  // greyed out while the editor has no text.
  connect(toolsMenu_, &QMenu::aboutToShow, this, [this, execute, exe] {
    execute->setEnabled(HasText());
    exe->setEnabled(HasText());
  });

  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName("mnuEditor");
  contextMenu_->addAction("Copy", editor_, &QPlainTextEdit::copy);
  contextMenu_->addAction("Cut", editor_, &QPlainTextEdit::cut);
  contextMenu_->addAction("Paste", editor_, &QPlainTextEdit::paste);
  contextMenu_->addSeparator();
  // The lambdas read commands_, dialEntries_ and serverTypes_ when an item is chosen, not when the
  // menu is built, so those lists only need to exist by the time the menu is used.
  contextMenu_->addAction("&Commands...", this, [this] { PopUp(commands_); })->setObjectName("Commands1");
  contextMenu_->addSeparator();
  contextMenu_->addAction("&Dialup entries...", this, [this] { PopUp(dialEntries_); })
      ->setObjectName("Dialupentries1");
  contextMenu_->addAction("Host names...", this, [this] { PopUp(serverTypes_); })->setObjectName("Hostnames1");

  // The server type pop-up offers the families by name; choosing one only closes it.
  serversMenu_ = new QMenu(this);
  serversMenu_->setObjectName("ServersMenu");
  // A "-" entry becomes a separator; every other entry becomes an action with no slot.
  for (std::string_view item : editor::ServersMenuItems()) {
    if (item == "-") serversMenu_->addSeparator();
    else serversMenu_->addAction(ToQ(item));
  }
}

void TframScripting::FillDropDowns() {
  // Fills the three drop-down lists and sets what each one inserts when chosen. The list objects
  // must already exist.
  for (std::string_view item : editor::CommandItems()) commands_->addItem(ToQ(item));
  for (std::string_view item : editor::ServerTypeItems()) serverTypes_->addItem(ToQ(item));
  // The dial-up entries are those of the phone book, when there is one.
  if (auto book = support::LoadPhoneBook(support::PhoneBookPath()))
    for (const support::TPhoneBookEntry& entry : book.Value().Entries) dialEntries_->addItem(ToQ(entry.Name));
  // A command is a line of its own; a dial-up entry or a server type goes into the line.
  commands_->OnChosen = [this](const QString& text) { editor_->insertPlainText(text + "\n"); };
  // No newline is added, so the entry goes in at the cursor, inside the current line.
  dialEntries_->OnChosen = [this](const QString& text) { editor_->insertPlainText(text); };
  serverTypes_->OnChosen = [this](const QString& text) { editor_->insertPlainText(text); };
}

}  // namespace editor_qt
