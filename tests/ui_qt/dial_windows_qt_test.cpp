// DIAL with the window front end, against a phone book whose "links" are flag files: the dial
// window shows the dial's status and its Cancel stops the dial; the dial prompt asks for the
// entry, user and password, fills in what the phone book stores, and never writes the
// password into the home folder.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/ui_qt/qt_run.h"

using qt_testing::SaveScreenshot;
using qt_testing::TQtRun;

namespace {

struct TDialRun : TQtRun {
  TDialRun() : TQtRun("") {}
  std::string Flag(const std::string& name) const { return dir.Str() + "/" + name; }
  bool Up(const std::string& name) const { return std::filesystem::exists(Flag(name)); }
  // An entry whose link is a flag file; `up` replaces the command that makes it.
  std::string Entry(const std::string& name, const std::string& up, const std::string& more = "") const {
    return "[" + name + "]\nUp=" + up + "\nDown=rm -f " + Flag(name) + "\nTest=test -e " + Flag(name) +
           "\nTimeout=60\n" + more;
  }
  void PhoneBook(const std::string& text) {
    dir.WriteFile("home/PhoneBook.ini", text);
    runner->DialWindow().DialUp().FillEntries();
  }
  // Outside the home folder, so the password it checks for is not written there.
  std::string Script(const std::string& name, const std::string& body) const {
    return "sh " + dir.WriteFile(name + ".sh", body);
  }
  QLabel* Status() { return ui.DialWindow()->findChild<QLabel*>("lblStatus"); }
};

QDialog* OpenDialPrompt() { return qt_testing::VisibleTopLevel<QDialog>("frmInputDialEntry"); }

template <class T>
T* Field(QDialog& d, const char* name) {
  return d.findChild<T*>(name);
}

// Every byte of every file under `folder`.
std::string AllBytesUnder(const std::string& folder) {
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    all += e.path().string() + "\n" + bytes.str() + "\n";
  }
  return all;
}

}  // namespace

TEST(DialWindowsQt, TheWindowShowsHowTheDialEnded) {
  TDialRun run;
  run.PhoneBook(run.Entry("Good", "touch " + run.Flag("Good")) + run.Entry("Bad", "false"));
  const struct {
    const char* entry;
    const char* status;
    bool ok;
  } cases[] = {
      {"Good", "Connected.", true},
      {"Bad", "Disconnected: (1) The dial command of Bad failed with exit code 1", false},
      {"Nowhere", "Problem: (623) GetEntryDialParams failed", false},
  };
  run.Do("DIALLOGINPASSWORD= pw");
  for (const auto& c : cases) {
    run.Do(std::string("DIALENTRY= ") + c.entry);
    run.Do("DIAL");
    EXPECT_EQ(run.runner->Success, c.ok) << c.entry;
    ASSERT_NE(run.ui.DialWindow(), nullptr) << c.entry;
    EXPECT_EQ(run.ui.DialWindow()->windowTitle().toStdString(), std::string("Connecting to ") + c.entry + "...");
    EXPECT_EQ(run.Status()->text().toStdString(), c.status);
    EXPECT_FALSE(run.ui.DialWindow()->isVisible()) << c.entry;
    run.Do("HANGUP force");
  }
  EXPECT_FALSE(run.Up("Good"));
}

TEST(DialWindowsQt, CancelStopsTheDialAndTakesTheHalfMadeLinkDown) {
  // Cancel, or the window closed by the window manager.
  for (const bool button : {true, false}) {
    TDialRun run;
    // Up makes the link, then hangs on far beyond the test.
    run.PhoneBook(run.Entry("Slow", run.Script("slow", "touch '" + run.Flag("Slow") + "'\nexec sleep 50\n")));
    QStringList seen;
    support::TTimer user(run.loop, 20, [&] {
      runner_ui_qt::TDialWindow* w = run.ui.DialWindow();
      if (w == nullptr || !w->isVisible() || !run.Up("Slow") || !seen.isEmpty()) return;
      seen << run.Status()->text();
      if (!button) return (void)w->close();
      SaveScreenshot(*w, "dial-window.png");
      QTest::mouseClick(w->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    run.Do("DIALLOGINPASSWORD= pw");
    run.Do("DIAL");
    ASSERT_EQ(seen, QStringList{"Dialing..."});
    EXPECT_FALSE(run.runner->Success);
    EXPECT_FALSE(run.runner->ScriptDialed);
    EXPECT_FALSE(run.Up("Slow"));  // the entry's Down ran
    // Stopped (631), not the entry's deadline (638).
    EXPECT_EQ(run.Status()->text().toStdString(), "Disconnected: (631) The dial command of Slow was stopped");
    EXPECT_FALSE(run.ui.DialWindow()->isVisible());
  }
}

TEST(DialWindowsQt, ThePromptAnswersTheDialAndKeepsNoPassword) {
  TDialRun run;
  const std::string secret = "S3cret-Dial-pw";
  const std::string check = run.Script("check", "test \"$QUINDLE_DIAL_USER\" = carol && test \"$QUINDLE_DIAL_PASSWORD\" = '" +
                                                     secret + "' && touch '" + run.Flag("Office") + "'\n");
  run.PhoneBook(run.Entry("Home", "false", "User=bob\nPassword=stored-pw\n") + run.Entry("Office", check));
  bool answered = false;
  support::TTimer user(run.loop, 20, [&] {
    QDialog* prompt = OpenDialPrompt();
    if (prompt == nullptr || answered) return;
    answered = true;
    EXPECT_EQ(prompt->windowTitle(), "Internet connection needed...");
    auto* entries = Field<QComboBox>(*prompt, "cbxDialEntry");
    ASSERT_EQ(entries->count(), 2);
    EXPECT_EQ(entries->itemText(1), "Office");
    entries->setCurrentText("Office");
    Field<QLineEdit>(*prompt, "edtUsername")->setText("carol");
    QTest::keyClicks(Field<QLineEdit>(*prompt, "edtPassword"), QString::fromStdString(secret));
    EXPECT_EQ(Field<QLineEdit>(*prompt, "edtPassword")->echoMode(), QLineEdit::Password);
    SaveScreenshot(*prompt, "dial-prompt.png");
    QTest::mouseClick(prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  run.Do("DIAL silent");
  EXPECT_TRUE(answered);
  EXPECT_TRUE(run.runner->Success);
  EXPECT_TRUE(run.Up("Office"));  // the Up command got the prompt's user and password
  const std::string kept = testing_support::TTempDir::ReadFile(run.dir.Str() + "/home/Corvane.ini");
  EXPECT_EQ(kept, "[DialInformation]\r\nEntry=Office\r\nUsername=carol\r\n");

  // The next prompt comes back with the entry and the user, but the password is asked anew
  // (Office stores none); choosing Home fills in what the phone book keeps for it.
  const auto again = run.ui.AskDialEntry(run.runner->DialWindow().DialUp().Entries(), "");
  QDialog* prompt = OpenDialPrompt();
  ASSERT_NE(prompt, nullptr);
  auto* entries = Field<QComboBox>(*prompt, "cbxDialEntry");
  EXPECT_EQ(entries->currentText(), "Office");
  EXPECT_EQ(Field<QLineEdit>(*prompt, "edtUsername")->text(), "carol");
  EXPECT_EQ(Field<QLineEdit>(*prompt, "edtPassword")->text(), "");
  entries->setCurrentIndex(0);
  emit entries->activated(0);
  EXPECT_EQ(Field<QLineEdit>(*prompt, "edtUsername")->text(), "bob");
  EXPECT_EQ(Field<QLineEdit>(*prompt, "edtPassword")->text(), "stored-pw");
  QTest::mouseClick(prompt->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  EXPECT_TRUE(again->Done());
  EXPECT_FALSE(again->Accepted());
  EXPECT_EQ(again->Password(), "");

  run.Do("HANGUP force");
  const std::string home = AllBytesUnder(run.dir.Str() + "/home");
  EXPECT_EQ(home.find(secret), std::string::npos) << home;
}
