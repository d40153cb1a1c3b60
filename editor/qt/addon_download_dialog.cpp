/*
 * Runs one add-on download at a time and installs it. StartDownload checks the address, opens a
 * ".part" file in the temp folder and sends a GET; readyRead streams the body into that file while
 * the progress label counts bytes, and finished leads to Finished. Finished decides the outcome in
 * a fixed order: cancellation, a transport error with no HTTP status, the completeness check, a
 * write or transfer error, then renaming to the final name and InstallAddOn. Every failure goes
 * through Fail, which deletes the part file, enables Start again and leaves the dialog open; only
 * success accepts it. A non-null reply_ means a transfer is running.
 */
#include "editor/qt/addon_download_dialog.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/core/addon_install.h"

namespace editor_qt {

namespace {

// A server that stops sending for this long ends the attempt.
constexpr int kTransferTimeoutMs = 60000;

QLabel* RedLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setStyleSheet("QLabel { background: #c00000; color: white; font-weight: bold; }");
  return label;
}

// Step(box, true) marks a phase as running in bold; Step(box, false) removes the bold and ticks it
// as done.
void Step(QCheckBox* box, bool running) {
  QFont f = box->font();
  f.setBold(running);
  box->setFont(f);
  if (!running) box->setChecked(true);
}

}  // namespace

TfrmDownloadHttp::TfrmDownloadHttp(TAddOnRequest request, QWidget* parent)
    : QDialog(parent), request_(std::move(request)), network_(new QNetworkAccessManager(this)) {
  setObjectName("frmDownloadHttp");
  setWindowTitle(request_.Caption);
  auto* column = new QVBoxLayout(this);
  column->addWidget(RedLabel(" Download needed: ", this));
  auto* explanation = new QLabel(
      "To be able to execute the requested operation you will need to download the additional component "
      "mentioned below. \n\nIf the download fails, please point your mouse cursor to and click on the hotlink "
      "below to download the file from within your browser..",
      this);
  explanation->setWordWrap(true);
  column->addWidget(explanation);
  column->addWidget(RedLabel(" Component description: ", this));
  auto* description = new QLabel(request_.Description, this);
  description->setObjectName("lblDescription");
  description->setWordWrap(true);
  column->addWidget(description);

  auto* page = new QGroupBox("Component download", this);
  auto* steps = new QVBoxLayout(page);
  stepOpen_ = new QCheckBox("Opening connection...", page);
  stepDownload_ = new QCheckBox("Downloading component...", page);
  stepPrepare_ = new QCheckBox("Preparing object...", page);
  // The phase boxes stay hidden and disabled, so the user cannot tick them; StartDownload shows
  // them.
  for (QCheckBox* box : {stepOpen_, stepDownload_, stepPrepare_}) {
    box->setEnabled(false);
    box->setVisible(false);
    steps->addWidget(box);
  }
  start_ = new QPushButton("Start download", page);
  start_->setObjectName("BitBtn2");
  start_->setDefault(true);
  steps->addWidget(start_, 0, Qt::AlignRight);
  column->addWidget(page);

  auto* address = new QLabel(this);
  address->setObjectName("lblAddress");
  // The address is HTML-escaped in both the href and the text, so characters such as "&" or "<"
  // cannot break the rich-text label.
  address->setText("<a href=\"" + QString::fromStdString(request_.Address).toHtmlEscaped() + "\">" +
                   QString::fromStdString(request_.Address).toHtmlEscaped() + "</a>");
  address->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  connect(address, &QLabel::linkActivated, this, [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
  column->addWidget(address);
  auto* bottom = new QHBoxLayout;
  progress_ = new QLabel("--", this);
  progress_->setObjectName("lblProgress");
  progress_->setWordWrap(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("BitBtn1");
  bottom->addWidget(progress_, 1);
  bottom->addWidget(cancel);
  column->addLayout(bottom);

  connect(start_, &QPushButton::clicked, this, &TfrmDownloadHttp::StartDownload);
  connect(cancel, &QPushButton::clicked, this, &TfrmDownloadHttp::CancelDownload);
  resize(460, 420);
}

// cancelled_ is set before the abort so that a Finished run by the abort takes the cancellation
// path; any part file left over is then deleted.
TfrmDownloadHttp::~TfrmDownloadHttp() {
  if (reply_ != nullptr) {
    cancelled_ = true;
    reply_->abort();
  }
  if (file_ != nullptr) file_->remove();
}

QString TfrmDownloadHttp::ProgressText() const { return progress_->text(); }

QString TfrmDownloadHttp::DownloadPath() const {
  const QString name = QFileInfo(QUrl(QString::fromStdString(request_.Address)).path()).fileName();
  return QDir(QString::fromStdString(request_.TempFolder)).filePath(name.isEmpty() ? "addon.download" : name);
}

void TfrmDownloadHttp::StartDownload() {
  // A second click while a transfer runs is ignored.
  if (reply_ != nullptr) return;
  const QUrl url(QString::fromStdString(request_.Address));
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https")) {
    Fail("Only http and https addresses can be downloaded.");
    return;
  }
  // Per-attempt state is reset because a failed attempt leaves the dialog open for another try.
  cancelled_ = false;
  received_ = 0;
  writeFailed_ = false;
  stepOpen_->setVisible(true);
  stepDownload_->setVisible(true);
  stepPrepare_->setVisible(true);
  for (QCheckBox* box : {stepOpen_, stepDownload_, stepPrepare_}) box->setChecked(false);
  start_->setEnabled(false);
  Step(stepOpen_, true);

  // The result of mkpath is not checked; if the folder is missing, the open below fails and
  // reports it.
  QDir().mkpath(QString::fromStdString(request_.TempFolder));
  // Written under a name of its own; only a complete, accepted download is renamed and used.
  file_ = new QFile(DownloadPath() + ".part", this);
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Fail("Cannot write " + file_->fileName() + ": " + file_->errorString());
    return;
  }
  QNetworkRequest request(url);
  // The transfer ends with a timeout error when no data arrives for kTransferTimeoutMs.
  request.setTransferTimeout(kTransferTimeoutMs);
  // Redirects are followed except those that lead from https to http.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  reply_ = network_->get(request);
  // Headers arriving mark the connection phase as done and the download phase as running.
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    Step(stepOpen_, false);
    Step(stepDownload_, true);
  });
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    const QByteArray bytes = reply_->readAll();
    // A short write is only recorded here; Finished checks it once the transfer has ended.
    if (file_->write(bytes) != bytes.size()) writeFailed_ = true;
    received_ += bytes.size();
    progress_->setText(QString::number(received_) + " bytes downloaded...");
  });
  connect(reply_, &QNetworkReply::finished, this, &TfrmDownloadHttp::Finished);
}

void TfrmDownloadHttp::Finished() {
  // reply_ is cleared first so Downloading() turns false and a retry can start; deleteLater keeps
  // the reply readable for the rest of this call.
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  // Data may still be unread when finished is emitted, so it is written before the file is closed.
  if (reply->bytesAvailable() > 0) {
    const QByteArray rest = reply->readAll();
    if (file_->write(rest) != rest.size()) writeFailed_ = true;
    received_ += rest.size();
  }
  file_->close();
  // Cancellation is checked first so the abort's own error is not reported as a network failure.
  if (cancelled_) {
    Fail("Download cancelled.");
    return;
  }
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means no HTTP answer came, for example a refused connection or a timeout; with a
  // status, the message below names the server's answer.
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    Fail(reply->errorString());
    return;
  }
  if (!editor::IsCompleteDownload(status, received_)) {
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // A 404 with reason "Not Found" gives "The server answered 404 Not Found."; a 2xx that fails
    // the check gives "The server sent no file."
    Fail(status >= 200 && status <= 299 ? "The server sent no file."
                                        : "The server answered " + QString::number(status) + " " + reason + ".");
    return;
  }
  // A local write failure is reported before a transfer error.
  if (writeFailed_ || reply->error() != QNetworkReply::NoError) {
    Fail(writeFailed_ ? "Cannot write " + file_->fileName() : reply->errorString());
    return;
  }
  Step(stepDownload_, false);
  Step(stepPrepare_, true);
  const QString path = DownloadPath();
  // An earlier file at the final name is removed first because QFile::rename does not overwrite.
  QFile::remove(path);
  if (!file_->rename(path)) {
    Fail("Cannot write " + path + ": " + file_->errorString());
    return;
  }
  const support::Status installed = editor::InstallAddOn(path.toStdString(), request_.TargetFolder);
  // After the rename, file_ refers to the final path, so the downloaded file is deleted whether or
  // not the install succeeded.
  file_->remove();
  if (!installed) {
    Fail(QString::fromStdString(installed.Error().Message));
    return;
  }
  Step(stepPrepare_, false);
  result_ = true;
  progress_->setText(QString::number(received_) + " bytes downloaded and installed.");
  // The callback runs before accept, while the dialog is still showing.
  if (OnAttemptEnded) OnAttemptEnded(true);
  accept();
}

void TfrmDownloadHttp::Fail(const QString& why) {
  if (file_ != nullptr) file_->remove();
  result_ = false;
  progress_->setText(why);
  start_->setEnabled(true);
  if (OnAttemptEnded) OnAttemptEnded(false);
}

void TfrmDownloadHttp::CancelDownload() {
  // Setting cancelled_ before the abort makes Finished report "Download cancelled." instead of the
  // abort's error.
  cancelled_ = true;
  if (reply_ != nullptr) reply_->abort();  // Finished runs at once and removes the part file
  result_ = false;
  reject();
}

bool DownloadAddOn(QWidget* parent, const TAddOnRequest& request) {
  TfrmDownloadHttp dialog(request, parent);
  // The dialog is accepted only on the success path, and Result() is checked as well.
  return dialog.exec() == QDialog::Accepted && dialog.Result();
}

}  // namespace editor_qt
