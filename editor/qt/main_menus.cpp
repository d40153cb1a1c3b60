// The main window's menus: the captions, separators and access keys of the editor's menu bar,
// the shortcuts every desktop editor has, and the rules for the enabled states.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "editor/qt/association_prompt.h"
#include "editor/qt/main_window.h"
#include "editor/qt/script_edit.h"
#include "editor/qt/scripting_frame.h"

namespace editor_qt {

namespace {

// When an item is enabled; recomputed when a menu opens and when the editor changes.
enum class TWhen { Always, Editor, EditorWithText, EditorWithSelection, NotAssociated, Associated };

// Name of a dynamic property on each QAction that holds its TWhen as an int. UpdateMenus reads it,
// and actions without the property are left as they are.
const char* const kWhenProperty = "oltavoWhen";

}  // namespace

// Adds a menu action with the given object name. When a slot is given, the action is connected
// through a lambda that holds the member pointer; otherwise it is left for the caller to connect.
QAction* TfrmOltavoMain::Item(QMenu* menu, const QString& name, const QString& caption,
                              void (TfrmOltavoMain::*slot)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  if (slot != nullptr) connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
  return action;
}

// Member function pointers go to connect itself: a closure holding one was read out of a freed
// stack frame under GCC 12 (ASan's stack-buffer-underflow when the item was triggered).
void TfrmOltavoMain::FrameCommand(QAction* action, void (TframScripting::*command)()) {
  // Connects straight to frame_, so BuildLayout must have created the frame first; the constructor
  // calls it before BuildMenus for this reason.
  connect(action, &QAction::triggered, frame_, command);
}

void TfrmOltavoMain::EditorCall(QAction* action, void (QPlainTextEdit::*call)()) {
  // The target is the editor that exists when this is called, and Qt drops the connection if that
  // editor is destroyed.
  connect(action, &QAction::triggered, frame_->Editor(), call);
}

void TfrmOltavoMain::BuildMenus() {
  // The rule is only stored here. Actions start enabled and take their stated enabled states the
  // first time UpdateMenus runs.
  auto when = [](QAction* action, TWhen rule) { action->setProperty(kWhenProperty, static_cast<int>(rule)); };

  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("Filr1");
  QAction* save = Item(file, "Save1", "&Save");
  save->setShortcut(QKeySequence("Ctrl+S"));
  FrameCommand(save, &TframScripting::Save);
  when(save, TWhen::EditorWithText);
  QAction* saveAs = Item(file, "SaveAs1", "Save &As...");
  FrameCommand(saveAs, &TframScripting::SaveAs);
  when(saveAs, TWhen::EditorWithText);
  file->addSeparator();
  QAction* newDocument = Item(file, "New1", "&New");
  newDocument->setShortcut(QKeySequence("Ctrl+N"));
  FrameCommand(newDocument, &TframScripting::NewEmpty);
  when(newDocument, TWhen::Editor);
  QAction* open = Item(file, "Open1", "&Open...");
  open->setShortcut(QKeySequence("Ctrl+O"));
  FrameCommand(open, &TframScripting::OpenWithDialog);
  when(open, TWhen::Editor);
  QAction* print = Item(file, "Print1", "&Print...");
  print->setShortcut(QKeySequence("Ctrl+P"));
  FrameCommand(print, &TframScripting::Print);
  when(print, TWhen::EditorWithText);
  file->addSeparator();
  QAction* exit = Item(file, "Exit1", "&Exit");
  exit->setShortcut(QKeySequence("Ctrl+Q"));
  // Exit goes through close(), so closeEvent's question about unsaved changes applies to it as
  // well.
  connect(exit, &QAction::triggered, this, &QWidget::close);
  when(exit, TWhen::Always);

  QMenu* edit = menuBar()->addMenu("&Edit");
  edit->setObjectName("Edit1");
  QAction* undo = Item(edit, "Undo1", "&Undo");
  undo->setShortcut(QKeySequence("Ctrl+Z"));
  EditorCall(undo, &QPlainTextEdit::undo);
  when(undo, TWhen::Editor);
  edit->addSeparator();
  QAction* copy = Item(edit, "Copy1", "&Copy");
  EditorCall(copy, &QPlainTextEdit::copy);
  when(copy, TWhen::EditorWithSelection);
  QAction* cut = Item(edit, "Cut1", "Cu&t");
  EditorCall(cut, &QPlainTextEdit::cut);
  when(cut, TWhen::EditorWithSelection);
  edit->addSeparator();
  QAction* paste = Item(edit, "Paste1", "&Paste");
  EditorCall(paste, &QPlainTextEdit::paste);
  when(paste, TWhen::Editor);
  edit->addSeparator();
  QAction* selectAll = Item(edit, "SelectAll1", "Select &All");
  EditorCall(selectAll, &QPlainTextEdit::selectAll);
  when(selectAll, TWhen::Editor);
  edit->addSeparator();
  QAction* find = Item(edit, "Find1", "&Find...");
  find->setShortcut(QKeySequence("Ctrl+F"));
  FrameCommand(find, &TframScripting::Find);
  when(find, TWhen::Editor);

  QMenu* view = menuBar()->addMenu("&View");
  view->setObjectName("View1");
  QAction* editorView = Item(view, "Editor1", "&Editor");
  editorView->setShortcut(QKeySequence("Ctrl+1"));
  // The view tags are page indexes: 0 is the editor and 1 is the reference.
  connect(editorView, &QAction::triggered, this, [this] { ActivateView(0); });
  when(editorView, TWhen::Always);
  QAction* referenceView = Item(view, "Reference1", "&Reference");
  referenceView->setShortcut(QKeySequence("Ctrl+2"));
  connect(referenceView, &QAction::triggered, this, [this] { ActivateView(1); });
  when(referenceView, TWhen::Always);

  QMenu* tools = menuBar()->addMenu("&Tools");
  tools->setObjectName("Tools1");
  QAction* execute = Item(tools, "ExecuteScript1", "&Execute Script");
  FrameCommand(execute, &TframScripting::Execute);
  when(execute, TWhen::EditorWithText);
  QAction* viewLog = Item(tools, "ViewLog1", "View log from execution");
  FrameCommand(viewLog, &TframScripting::ViewLog);
  when(viewLog, TWhen::EditorWithText);
  tools->addSeparator();
  QAction* exe = Item(tools, "CreateEXE1", "Create EXE from script");
  FrameCommand(exe, &TframScripting::CompileToExe);
  when(exe, TWhen::EditorWithText);

  QMenu* system = menuBar()->addMenu("&System");
  system->setObjectName("System1");
  QAction* assign = Item(system, "AssignFTPfiletoOltavo1", "Assign .FTP files to Oltavo");
  connect(assign, &QAction::triggered, this, [this] {
    AssignFtpFiles(this);
    // The association is read back from disk instead of assumed, because the assignment can fail.
    associated_ = FtpFilesAssociated();
  });
  when(assign, TWhen::NotAssociated);
  QAction* remove = Item(system, "RemoveFTPassignment1", "Remove .FTP assignment.");
  connect(remove, &QAction::triggered, this, [this] {
    RemoveFtpAssignment(this);
    associated_ = FtpFilesAssociated();
  });
  when(remove, TWhen::Associated);
  // The association is read from disk when the menu opens, not on every key typed.
  connect(system, &QMenu::aboutToShow, this, [this] { associated_ = FtpFilesAssociated(); });

  QMenu* help = menuBar()->addMenu("&Help");
  help->setObjectName("Help1");
  QAction* about = Item(help, "About1", "&About", &TfrmOltavoMain::ShowAbout);
  when(about, TWhen::Always);
  help->addSeparator();
  QMenu* upgrade = help->addMenu("Upgrade Oltavo");
  upgrade->setObjectName("UpgradeOltavo1");
  for (const char* part : {"Application", "Script Oltavo", "Script Compiler"}) {
    // Spaces are removed for the object name, so "Script Oltavo" becomes "UpgradeScriptOltavo".
    // All three items show the same note.
    QAction* item = Item(upgrade, QString("Upgrade") + QString(part).remove(' '), part);
    connect(item, &QAction::triggered, this, &TfrmOltavoMain::ShowUpgradeNote);
    when(item, TWhen::Always);
  }

  // Qt calls slots in the order they were connected. The System menu's own aboutToShow was
  // connected above, so it refreshes associated_ before UpdateMenus reads the value.
  for (QMenu* menu : {file, edit, view, tools, system, help})
    connect(menu, &QMenu::aboutToShow, this, &TfrmOltavoMain::UpdateMenus);
}

void TfrmOltavoMain::UpdateMenus() {
  // While the Reference page is showing, every Editor-based rule disables its item, so for example
  // Ctrl+S does nothing there.
  const bool editor = ActiveView() == 0;
  const bool text = editor && frame_->HasText();
  const bool selection = editor && frame_->HasSelection();
  const bool associated = associated_;
  // findChildren searches recursively, so it also reaches the actions in submenus such as Upgrade
  // Oltavo.
  for (QAction* action : menuBar()->findChildren<QAction*>()) {
    const QVariant rule = action->property(kWhenProperty);
    // Actions that carry no rule, such as the menus' own actions, keep whatever state they have.
    if (!rule.isValid()) continue;
    switch (static_cast<TWhen>(rule.toInt())) {
      case TWhen::Always: action->setEnabled(true); break;
      case TWhen::Editor: action->setEnabled(editor); break;
      case TWhen::EditorWithText: action->setEnabled(text); break;
      case TWhen::EditorWithSelection: action->setEnabled(selection); break;
      case TWhen::NotAssociated: action->setEnabled(!associated); break;
      case TWhen::Associated: action->setEnabled(associated); break;
    }
  }
}

}  // namespace editor_qt
