// "Compile to EXE file" in the frame: the visibility question, the save dialog, a program that
// runs the script, and an editor that still shows the plain text, unchanged.
#include <QFileDialog>
#include <QTest>
#include <gtest/gtest.h>

#include "editor/core/frame_core.h"
#include "editor/qt/script_edit.h"
#include "editor_qt_testing.h"
#include "test_support/run_program.h"

using editor_testing::AnswerBox;
using editor_testing::TEditorWindow;
using editor_testing::WhenModal;

namespace {

TEST(OltavoExeBuild, BuildsAHiddenProgramFromTheSavedScript) {
  TEditorWindow w;
  const std::string script = w.dir.WriteFile("home/Scripts/job.ftp", "LOG \"got %%Param1%%\"\nPASSWORD=Plain-77\n");
  ASSERT_TRUE(w.Frame().LoadFile(script));
  const std::string output = w.dir.Str() + "/home/Scripts/job";

  std::string question, done;
  // No: the program hides the runner's window. Then the save dialog, then the result.
  AnswerBox(QMessageBox::No, &question, [&] {
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), "Create EXE file for script...");
      AnswerBox(QMessageBox::Ok, &done);
      dialog->selectFile(QString::fromStdString(output));
      static_cast<QDialog*>(dialog)->accept();
    });
  });
  w.Frame().CompileToExe();
  EXPECT_NE(question.find("Do you want the application to be visible ?"), std::string::npos);
  EXPECT_NE(done.find(output), std::string::npos) << done;
  EXPECT_EQ(w.Frame().EditorLines()[1], "PASSWORD=Plain-77") << "the editor keeps the plain text";
  EXPECT_FALSE(w.Frame().Core().Changed());

  const auto run = testing_support::RunProgram({output, "it"}, w.dir.Str());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("got it"), std::string::npos) << run.out;
  EXPECT_EQ(testing_support::TTempDir::ReadFile(output).find("Plain-77"), std::string::npos);
}

TEST(OltavoExeBuild, CancelStopsBeforeAnythingIsWritten) {
  TEditorWindow w;
  const std::string script = w.dir.WriteFile("home/Scripts/job.ftp", "LOG x\n");
  ASSERT_TRUE(w.Frame().LoadFile(script));
  AnswerBox(QMessageBox::Cancel);
  w.Frame().CompileToExe();
  EXPECT_FALSE(std::filesystem::exists(w.dir.Str() + "/home/Scripts/job"));
}

}  // namespace
