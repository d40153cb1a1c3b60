// The run's FTP connection with the Qt front end against the scripted fake server: a login
// that needs a password asks for it in the credentials prompt while the loop goes on, and a
// download with transfer dialogs shows its figures in the progress window as it runs.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "runner/commands/ftp_connection.h"
#include "test_support/fake_ftp.h"
#include "tests/ui_qt/qt_run.h"

using qt_testing::TQtRun;
using testing_support::TFakeFtp;

namespace {

QDialog* OpenPrompt() { return qt_testing::VisibleTopLevel<QDialog>("frmInputPassword"); }

const std::string kLogin =
    "< 220 fake ready\n> USER anna\n< 331 Password\n> PASS secret\n< 230 In\n"
    "> SYST\n< 215 UNIX Type: L8\n> FEAT\n< 500 FEAT not understood\n> REST 0\n< 350 Restarting at 0\n> REST 0\n< 350 Restarting at 0\n"
    "> PWD\n< 257 \"/home/anna\" is the current directory\n";

const std::string kDownload =
    "> TYPE I\n< 200 Binary\n> PASV\npasv\n> RETR a.bin\n"
    "< 150 Opening BINARY mode data connection for a.bin (60000 bytes)\n"
    "data throttle 60000 1\ndata close\n< 226 Done\n";

}  // namespace

TEST(FtpDialogsQt, PasswordFromThePromptAndProgressInTheWindow) {
  TQtRun run("");
  TFakeFtp server(kLogin + kDownload);
  ASSERT_TRUE(server.Started()) << server.Error();
  runner_commands::TFtpConnection ftp(*run.runner);
  ftp.FTP.SetServer("127.0.0.1");
  ftp.FTP.Port = static_cast<std::uint16_t>(server.Port());
  ftp.FTP.Username = "anna";
  ftp.FTP.Password = "";
  ftp.FTP.Passive = true;

  // The user answers the prompt a few loop turns after it opened.
  int turnsOpen = 0;
  support::TTimer user(run.loop, 20, [&] {
    QDialog* dialog = OpenPrompt();
    if (dialog == nullptr || ++turnsOpen < 3) return;
    auto* password = dialog->findChild<QLineEdit*>("edtPassword");
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(password, "secret");
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  const engine::TFtpOutcome login = ftp.FTP.ConnectAndWait();
  EXPECT_TRUE(login.Ok) << login.Text << "\n" << server.Log();
  EXPECT_EQ(turnsOpen, 3);
  EXPECT_EQ(ftp.FTP.Password, "secret");
  EXPECT_EQ(OpenPrompt(), nullptr);

  // What the window shows while the data arrives.
  ftp.ShowTransferDialogs = true;
  const std::string target = run.dir.Str() + "/a.bin";
  QStringList files, transferred;
  support::TTimer watcher(run.loop, 20, [&] {
    runner_ui_qt::TTransferWindow* w = run.ui.TransferWindow();
    if (w == nullptr || !w->isVisible()) return;
    files << w->findChild<QLabel*>("lblFile")->text();
    transferred << w->findChild<QLabel*>("lblTransferred")->text();
  });
  const engine::TFtpOutcome got = ftp.FTP.DownloadFile("a.bin", target);
  EXPECT_TRUE(got.Ok) << got.Text << "\n" << server.Log();
  ASSERT_GE(transferred.size(), 3) << "the window was not seen during the transfer";
  EXPECT_EQ(files.front().toStdString(), target);
  bool growing = true;
  for (int i = 1; i < transferred.size(); ++i) growing &= transferred[i].toLongLong() >= transferred[i - 1].toLongLong();
  EXPECT_TRUE(growing) << transferred.join(",").toStdString();
  EXPECT_LT(transferred.front().toLongLong(), 60000);
  // After the last transfer the window stays up with the final count.
  ASSERT_NE(run.ui.TransferWindow(), nullptr);
  EXPECT_TRUE(run.ui.TransferWindow()->isVisible());
  EXPECT_EQ(run.ui.TransferWindow()->findChild<QLabel*>("lblTransferred")->text(), "60000");

  ftp.FTP.Quit();
  ASSERT_TRUE(server.WaitDone());
  EXPECT_TRUE(server.Problems().empty()) << server.Log();
}
