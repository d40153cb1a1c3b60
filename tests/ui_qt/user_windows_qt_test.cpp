// The script's own windows drawn by the Qt front end (offscreen platform).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <cstdlib>

#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;

namespace {

// Passes a null window through as null so tests can compare Info(w) with nullptr; otherwise it
// searches the window's children at any depth for a QLabel named "info".
QLabel* Info(runner_ui_qt::TUserWindow* w) { return w == nullptr ? nullptr : w->findChild<QLabel*>("info"); }

// The controls the script added, in the order added (the info text is not one of them).
template <class T>
std::vector<T*> Controls(runner_ui_qt::TUserWindow* w) {
  // Only direct children are searched, so deeper widgets are not counted; unlike Info, w must not
  // be null here.
  std::vector<T*> found;
  for (T* c : w->findChildren<T*>(Qt::FindDirectChildrenOnly))
    if (c->objectName() != "info") found.push_back(c);
  return found;
}

}  // namespace

TEST(UserWindowsQt, InformationWindowShowsChangesAndGoes) {
  // Each Do runs one statement against this run and leaves its outcome in runner->Success, which
  // the tests read right after.
  TQtRun run("LOG x\n");
  run.Do("SHOWINFO \"Copying files\" 2");
  EXPECT_TRUE(run.runner->Success);
  runner_ui_qt::TUserWindow* w = run.ui.UserWindow(2);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Information...");
  EXPECT_EQ(w->size(), QSize(364, 151));
  ASSERT_NE(Info(w), nullptr);
  EXPECT_EQ(Info(w)->text(), "Copying files");
  EXPECT_EQ(Info(w)->font().pixelSize(), 15);
  EXPECT_TRUE(Info(w)->alignment() & Qt::AlignHCenter);

  run.Do("CHANGEINFO \"Almost done\" 2");
  EXPECT_TRUE(run.runner->Success);
  EXPECT_EQ(Info(w)->text(), "Almost done");

  // A second SHOWINFO on an id already in use fails and must leave the existing window in place
  // rather than replace it.
  run.Do("SHOWINFO \"again\" 2");
  EXPECT_FALSE(run.runner->Success);
  EXPECT_EQ(run.ui.UserWindow(2), w);

  run.Do("HIDEINFO 2");
  EXPECT_TRUE(run.runner->Success);
  EXPECT_EQ(run.ui.UserWindow(2), nullptr);
}

TEST(UserWindowsQt, BuiltWindowWithLabelAndButton) {
  TQtRun run("LOG x\n");
  for (const char* statement : {"CREATEWINDOW 3 Status 100 100 300 200", "ADDLABEL 3 Files: 10 10",
                                "ADDBUTTON 3 OK 10 40 75 25"}) {
    run.Do(statement);
    EXPECT_TRUE(run.runner->Success) << statement;
  }
  runner_ui_qt::TUserWindow* w = run.ui.UserWindow(3);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());  // not before SHOWWINDOW
  run.Do("SHOWWINDOW 3");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Status");
  EXPECT_EQ(w->geometry().size(), QSize(300, 200));
  EXPECT_EQ(w->pos(), QPoint(100, 100));
  // A window built with CREATEWINDOW has no info text, so Info finds nothing.
  EXPECT_EQ(Info(w), nullptr);
  const auto labels = Controls<QLabel>(w);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->text(), "Files:");
  EXPECT_EQ(labels[0]->pos(), QPoint(10, 10));
  const auto buttons = Controls<QPushButton>(w);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->text(), "OK");
  EXPECT_EQ(buttons[0]->geometry(), QRect(10, 40, 75, 25));

  // CHANGEINFO fails on window 3 even though it exists, because it has no info text; HIDEWINDOW on
  // id 7, never created, fails too.
  run.Do("CHANGEINFO \"no text area\" 3");
  EXPECT_FALSE(run.runner->Success);
  run.Do("HIDEWINDOW 3");
  EXPECT_TRUE(run.runner->Success);
  EXPECT_EQ(run.ui.UserWindow(3), nullptr);
  run.Do("HIDEWINDOW 7");
  EXPECT_FALSE(run.runner->Success);
}

TEST(UserWindowsQt, ImagesTakeThePictureSizeUnlessGivenOne) {
  TQtRun run("LOG x\n");
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  const std::string file = run.dir.Str() + "/logo.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file)));
  run.Do("CREATEWINDOW 1 Pictures");
  // A missing file still yields a label at the given geometry, only with a null pixmap; a lone
  // extra size such as "100 x" is ignored and the 40 by 30 picture size is kept.
  const struct {
    std::string statement;
    QRect geometry;
    bool loaded;
  } cases[] = {
      {"ADDIMAGE 1 " + file + " 5 6", QRect(5, 6, 40, 30), true},
      {"ADDIMAGE 1 " + file + " 5 6 100 x", QRect(5, 6, 40, 30), true},  // both sizes or none
      {"ADDIMAGE 1 " + file + " 1 2 100 50", QRect(1, 2, 100, 50), true},
      {"ADDIMAGE 1 " + run.dir.Str() + "/missing.png 7 8 20 20", QRect(7, 8, 20, 20), false},
  };
  for (const auto& c : cases) {
    run.Do(c.statement);
    EXPECT_TRUE(run.runner->Success) << c.statement;
    // back() is the label the statement just added, since Controls keeps the order of creation and
    // each case adds one.
    const auto images = Controls<QLabel>(run.ui.UserWindow(1));
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images.back()->geometry(), c.geometry) << c.statement;
    EXPECT_EQ(!images.back()->pixmap().isNull(), c.loaded) << c.statement;
  }
}

TEST(UserWindowsQt, CentredUnlessPlaced) {
  TQtRun run("LOG x\n");
  // Only one number follows the title, so no full position is given and the window is expected to
  // be centred on the primary screen.
  run.Do("CREATEWINDOW 4 Centred 50");
  run.Do("SHOWWINDOW 4");
  runner_ui_qt::TUserWindow* w = run.ui.UserWindow(4);
  ASSERT_NE(w, nullptr);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Equal margins on both sides, give or take the rounding of an odd size.
  const QRect frame = w->frameGeometry();
  // Left margin minus right margin, e.g. screen 0..1000 and a 300-wide frame at 350 ends at 649,
  // giving margins 350 and 351, difference 1.
  EXPECT_LE(std::abs((frame.left() - screen.left()) - (screen.right() - frame.right())), 2);
  EXPECT_LE(std::abs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())), 2);
}

TEST(UserWindowsQt, WindowsGoWithTheRun) {
  auto run = std::make_unique<TQtRun>("LOG x\n");
  run->Do("SHOWINFO \"bye\" 10");
  // QPointer turns null when its window is destroyed, so after the reset it shows whether
  // destroying the run also destroyed its windows.
  QPointer<runner_ui_qt::TUserWindow> w = run->ui.UserWindow(10);
  ASSERT_FALSE(w.isNull());
  run.reset();
  EXPECT_TRUE(w.isNull());
}
