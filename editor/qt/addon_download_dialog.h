#pragma once
// The add-on download dialog: fetches one file over HTTP (Qt Network) into the home folder's
// Temp/ and installs it below a target folder (editor/core/addon_install.h). Only a final 2xx
// answer with a body counts; an archive is checked whole before anything is extracted, and a
// failure leaves the dialog open with the old files in place, so the user can retry or fetch
// the file with the browser through the address label. Nothing downloaded is started.
// Tests: tests/editor_qt/addon_download_dialog_test.cpp
#include <QDialog>
#include <QString>
#include <functional>
#include <string>

class QCheckBox;
class QFile;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;

namespace editor_qt {

struct TAddOnRequest {
  std::string Address;       // http or https
  std::string TempFolder;    // the download is written here first
  std::string TargetFolder;  // and installed here
  QString Description;
  QString Caption = "Add-on Download";
};

class TfrmDownloadHttp : public QDialog {
 public:
  TfrmDownloadHttp(TAddOnRequest request, QWidget* parent = nullptr);
  ~TfrmDownloadHttp() override;

  void StartDownload();   // "Start download"
  void CancelDownload();  // Cancel: aborts a running transfer and closes
  bool Result() const { return result_; }
  bool Downloading() const { return reply_ != nullptr; }
  QString ProgressText() const;
  // Called when an attempt ends (true: downloaded and installed), for the callers' tests.
  std::function<void(bool)> OnAttemptEnded;

 private:
  void Finished();
  void Fail(const QString& why);
  QString DownloadPath() const;

  TAddOnRequest request_;
  QNetworkAccessManager* network_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QFile* file_ = nullptr;
  qint64 received_ = 0;
  bool writeFailed_ = false;
  bool result_ = false;
  bool cancelled_ = false;
  QCheckBox* stepOpen_ = nullptr;
  QCheckBox* stepDownload_ = nullptr;
  QCheckBox* stepPrepare_ = nullptr;
  QPushButton* start_ = nullptr;
  QLabel* progress_ = nullptr;
};

// Shows the dialog modally; true when the file was downloaded and installed.
bool DownloadAddOn(QWidget* parent, const TAddOnRequest& request);

}  // namespace editor_qt
