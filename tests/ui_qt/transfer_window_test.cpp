// The transfer progress window and the credentials prompt on Qt's offscreen platform: the
// window's captions and figures, where it comes back (Corvane.ini in the home folder), and
// the prompt's answers.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "runner/ui/qt/transfer_window.h"
#include "support/home_folder.h"
#include "support/ini_file.h"
#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;
using runner_ui_qt::TQtFrontEnd;
using runner_ui_qt::TTransferWindow;

namespace {

// Only the file and the transferred figure vary between calls; Bytes and Total stay 0, and the
// rate, time left and elapsed strings are fixed.
runner_ui::TTransferProgress Progress(const std::string& file, const std::string& transferred) {
  return {.File = file, .Bytes = 0, .Total = 0, .Transferred = transferred, .Rate = "2.00 KB/sec",
          .Left = "3 sec", .Elapsed = "2 sec"};
}

// Records a missing label and yields an empty string, so later comparisons fail instead of
// crashing.
QString Text(QWidget& w, const char* name) {
  auto* label = w.findChild<QLabel*>(name);
  EXPECT_NE(label, nullptr) << name;
  return label != nullptr ? label->text() : QString();
}

// The ini file is opened anew on each call, so every check reads what has been written to disk by
// that point.
support::TIniFile Placement() { return support::TIniFile(support::HomeFolder() + "/Corvane.ini"); }

// Matches on object name and visibility; qobject_cast yields nullptr if the widget is not a
// QDialog.
QDialog* OpenPrompt() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "frmInputPassword" && w->isVisible()) return qobject_cast<QDialog*>(w);
  return nullptr;
}

}  // namespace

TEST(TransferWindow, ShowsTheFiguresWhileTheTransferRunsAndHides) {
  TQtRun run("");
  // No window exists before the first ShowTransferProgress.
  EXPECT_EQ(run.ui.TransferWindow(), nullptr);
  run.ui.HideTransferProgress();  // nothing shown yet: nothing happens

  run.ui.ShowTransferProgress(Progress("<b>report</b>.csv", "4000"));
  TTransferWindow* w = run.ui.TransferWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "File transfer...");
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowType(), Qt::Tool);
  QStringList captions;
  // The unnamed labels are the fixed captions, listed in the order findChildren returns them.
  for (QLabel* label : w->findChildren<QLabel*>())
    if (label->objectName().isEmpty()) captions << label->text();
  EXPECT_EQ(captions, (QStringList{"File:", "Transferred:", "Rate:", "Left:", "Elapsed:"}));
  // A name is shown as it is, never as markup.
  EXPECT_EQ(Text(*w, "lblFile"), "<b>report</b>.csv");
  // Plain text format is what keeps the bold tags as literal characters.
  EXPECT_EQ(w->findChild<QLabel*>("lblFile")->textFormat(), Qt::PlainText);
  EXPECT_EQ(Text(*w, "lblTransferred"), "4000");
  EXPECT_EQ(Text(*w, "lblRate"), "2.00 KB/sec");
  EXPECT_EQ(Text(*w, "lblLeft"), "3 sec");
  EXPECT_EQ(Text(*w, "lblElapsed"), "2 sec");
  auto* flasher = w->findChild<runner_ui_qt::TBusyStrip*>("Flasher");
  ASSERT_NE(flasher, nullptr);
  EXPECT_TRUE(flasher->Playing());

  // A long name does not widen the window.
  const int width = w->width();
  // A 504-character name must leave the width unchanged, while the figures still update.
  run.ui.ShowTransferProgress(Progress(std::string(500, 'x') + ".csv", "5000"));
  EXPECT_EQ(w->width(), width);
  EXPECT_EQ(Text(*w, "lblTransferred"), "5000");

  run.ui.HideTransferProgress();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(flasher->Playing());
  // Showing again after a hide reuses the same window object w.
  run.ui.ShowTransferProgress(Progress("next.csv", "0"));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(Text(*w, "lblFile"), "next.csv");
}

TEST(TransferWindow, ComesBackWhereItWasLeft) {
  TQtRun run("");  // its temporary folder is the home folder
  {
    // The move is pumped through Qt before the hide, and the place is saved when the window is
    // hidden and then destroyed.
    TTransferWindow w;
    w.ShowProgress(Progress("a.bin", "1"));
    w.move(123, 77);
    TQtFrontEnd::PumpQt();
    w.HideProgress();
  }
  EXPECT_EQ(Placement().ReadString("TransferDialog", "Left", ""), "123");
  EXPECT_EQ(Placement().ReadString("TransferDialog", "Top", ""), "77");
  {
    TTransferWindow w;
    w.ShowProgress(Progress("b.bin", "1"));
    // A new window starts at the saved place, 123,77.
    EXPECT_EQ(w.pos(), QPoint(123, 77));
    // Still up when the program ends: the place is kept all the same.
    w.move(140, 90);
    TQtFrontEnd::PumpQt();
  }
  EXPECT_EQ(Placement().ReadString("TransferDialog", "Left", ""), "140");
  EXPECT_EQ(Placement().ReadString("TransferDialog", "Top", ""), "90");

  // A place on no screen (a monitor since unplugged) is not used: the window stays in sight.
  ASSERT_TRUE(Placement().WriteInteger("TransferDialog", "Left", -20000));
  // Left -20000 lies outside every screen, so the window's centre must fall inside the available
  // geometry.
  TTransferWindow w;
  w.ShowProgress(Progress("c.bin", "1"));
  const QRect screen = w.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(w.frameGeometry().center())) << w.pos().x() << "," << w.pos().y();
}

TEST(LoginPrompt, OkCopiesTheEditsCancelAnswersNothing) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"OK", true}, {"Cancel", false}};
  for (const auto& c : cases) {
    TQtRun run("");
    // AskLogin returns a handle while the dialog stays open without blocking; Done stays false
    // until a button is pressed.
    const auto prompt = run.ui.AskLogin("anna", "wrong");
    ASSERT_NE(prompt, nullptr);
    QDialog* dialog = OpenPrompt();
    ASSERT_NE(dialog, nullptr) << c.name;
    EXPECT_EQ(dialog->windowTitle(), "Password needed...");
    EXPECT_FALSE(dialog->isModal());  // the runner window's Cancel stays usable
    bool textShown = false;
    for (QLabel* label : dialog->findChildren<QLabel*>())
      textShown |= label->text() == "Access to the FTP host was denied, please provide a valid USER and PASSWORD:";
    EXPECT_TRUE(textShown);
    auto* user = dialog->findChild<QLineEdit*>("edtUsername");
    auto* password = dialog->findChild<QLineEdit*>("edtPassword");
    ASSERT_TRUE(user != nullptr && password != nullptr);
    EXPECT_EQ(user->text(), "anna");
    EXPECT_EQ(password->text(), "wrong");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(prompt->Done());

    user->clear();
    QTest::keyClicks(user, "ada");
    password->clear();
    QTest::keyClicks(password, "s3cret word");
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // The same typed edits are used for both cases, so only the pressed button decides the
    // outcome.
    QPushButton* button = buttons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    EXPECT_EQ(button->text(), c.ok ? "OK" : "Cancel");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(prompt->Done()) << c.name;
    EXPECT_EQ(prompt->Accepted(), c.ok) << c.name;
    // Cancel reports empty user and password even though new text was typed.
    EXPECT_EQ(prompt->User(), c.ok ? "ada" : "") << c.name;
    EXPECT_EQ(prompt->Password(), c.ok ? "s3cret word" : "") << c.name;
  }
}

// Leaving the inner scope destroys the handle, and PumpQt lets the dialog's closing take effect.
TEST(LoginPrompt, DestroyingThePromptClosesIt) {
  TQtRun run("");
  {
    const auto prompt = run.ui.AskLogin("anna", "");
    EXPECT_NE(OpenPrompt(), nullptr);
  }
  TQtFrontEnd::PumpQt();
  EXPECT_EQ(OpenPrompt(), nullptr);
}
