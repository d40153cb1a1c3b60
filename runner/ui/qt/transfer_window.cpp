#include "runner/ui/qt/transfer_window.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <climits>

#include "runner/ui/qt/centre.h"
#include "support/home_folder.h"
#include "support/ini_file.h"

namespace runner_ui_qt {

namespace {

constexpr const char* kSection = "TransferDialog";

support::TIniFile PlacementFile() { return support::TIniFile(support::HomeFolder() + "/Corvane.ini"); }

std::optional<QPoint> ReadPosition() {
  const support::TIniFile ini = PlacementFile();
  if (!ini.ValueExists(kSection, "Left") || !ini.ValueExists(kSection, "Top")) return std::nullopt;
  const long long left = ini.ReadInteger(kSection, "Left", LLONG_MIN);
  const long long top = ini.ReadInteger(kSection, "Top", LLONG_MIN);
  if (left < INT_MIN || left > INT_MAX || top < INT_MIN || top > INT_MAX) return std::nullopt;
  return QPoint(static_cast<int>(left), static_cast<int>(top));
}

}  // namespace

TTransferWindow::TTransferWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmTransferDialog");
  setWindowTitle("File transfer...");
  auto* rows = new QGridLayout;
  file_ = AddRow(*rows, "File:", "lblFile");
  transferred_ = AddRow(*rows, "Transferred:", "lblTransferred");
  rate_ = AddRow(*rows, "Rate:", "lblRate");
  left_ = AddRow(*rows, "Left:", "lblLeft");
  elapsed_ = AddRow(*rows, "Elapsed:", "lblElapsed");
  // A long name is cut off rather than making the window jump in size with every file.
  file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  rows->setColumnStretch(1, 1);
  flasher_ = new TBusyStrip(this);
  flasher_->setObjectName("Flasher");
  flasher_->hide();
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addWidget(flasher_);
  setFixedWidth(360);
}

TTransferWindow::~TTransferWindow() {
  if (isVisible()) SavePosition();
}

QLabel* TTransferWindow::AddRow(QGridLayout& rows, const char* caption, const char* name) {
  const int row = rows.count() / 2;  // two widgets a row
  rows.addWidget(new QLabel(caption, this), row, 0);
  auto* value = new QLabel(this);
  value->setObjectName(name);
  value->setTextFormat(Qt::PlainText);  // a file name is never markup
  rows.addWidget(value, row, 1);
  return value;
}

void TTransferWindow::ShowProgress(const runner_ui::TTransferProgress& p) {
  file_->setText(QString::fromStdString(p.File));
  file_->setToolTip(file_->text());
  transferred_->setText(QString::fromStdString(p.Transferred));
  rate_->setText(QString::fromStdString(p.Rate));
  left_->setText(QString::fromStdString(p.Left));
  elapsed_->setText(QString::fromStdString(p.Elapsed));
  if (isVisible()) return;
  RestorePosition();
  show();
  flasher_->SetPlaying(true);
}

void TTransferWindow::HideProgress() {
  if (!isVisible()) return;
  SavePosition();
  flasher_->SetPlaying(false);
  hide();
}

void TTransferWindow::RestorePosition() {
  stored_ = ReadPosition();
  // A place on a screen that is gone would leave the window out of sight.
  if (stored_ && QGuiApplication::screenAt(*stored_) != nullptr) {
    move(*stored_);
    return;
  }
  show();  // the frame around it is known only once it is shown
  CentreOnScreen(*this);
}

void TTransferWindow::SavePosition() {
  const QPoint at = pos();
  if (stored_ == at) return;
  support::TIniFile ini = PlacementFile();
  // A home folder that cannot be written costs the position, not the transfer.
  if (ini.WriteInteger(kSection, "Left", at.x()) && ini.WriteInteger(kSection, "Top", at.y())) stored_ = at;
}

}  // namespace runner_ui_qt
