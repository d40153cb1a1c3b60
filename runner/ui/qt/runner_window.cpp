/*
 * Builds the runner window once with both layouts and moves three shared controls between them
 * when the mode changes: the transcript, the status label and the busy strip. The normal page
 * holds them in stretchable panels under a top bar. The graphic page is a skin panel where they
 * sit at fixed pixel places beside its own Cancel button and title. Both Cancel buttons call
 * onCancel_, and title and Cancel texts go to both layouts, so switching keeps them; the busy
 * state is kept in busy_ and reapplied on each switch.
 */
#include "runner/ui/qt/runner_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"

namespace runner_ui_qt {

namespace {

constexpr QSize kNormalSize(560, 380);

// A panel whose layout holds one control filling it.
QWidget* Panel(QWidget* parent, const char* name, int height) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // A height of 0 leaves the panel free to stretch, as pnlBackground does.
  if (height > 0) panel->setFixedHeight(height);
  return panel;
}

void PutInto(QWidget* panel, QWidget* control) {
  panel->layout()->addWidget(control);  // reparents
  // Reparenting hides a widget, so it is shown again.
  control->show();
}

void PlaceOn(QWidget* parent, QWidget* control, const QRect& where) {
  // setParent hides the control; it is placed in the skin's coordinates and shown again.
  control->setParent(parent);
  control->setGeometry(where);
  control->show();
}

}  // namespace

TRunnerWindow::TRunnerWindow(std::function<void()> onCancel, std::function<void()> onClose)
    : onCancel_(std::move(onCancel)), onClose_(std::move(onClose)) {
  setObjectName("TScriptOltavo");
  setWindowTitle("Script Oltavo");
  memo2_ = new QPlainTextEdit(this);
  memo2_->setObjectName("Memo2");
  memo2_->setReadOnly(true);
  memo2_->setMaximumBlockCount(400);  // the screen keeps the last 400 lines, like the model
  memo2_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo2_->setLineWrapMode(QPlainTextEdit::NoWrap);
  label1_ = new QLabel(this);
  label1_->setObjectName("Label1");
  QFont bold = label1_->font();
  bold.setBold(true);
  label1_->setFont(bold);
  label1_->setAutoFillBackground(true);  // the window's background colour in both layouts
  animate1_ = new TBusyStrip(this);
  animate1_->setObjectName("Animate1");
  // The strip starts still, and SetBusy starts it.
  animate1_->SetPlaying(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildNormalPage();
  BuildGraphicPage();
  layout->addWidget(normalPage_);
  layout->addWidget(skin_);
  ApplyNormal();
}

void TRunnerWindow::BuildNormalPage() {
  normalPage_ = new QWidget(this);
  auto* column = new QVBoxLayout(normalPage_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* pnlTop = new QWidget(normalPage_);
  pnlTop->setObjectName("pnlTop");
  pnlTop->setFixedHeight(30);
  auto* bar = new QHBoxLayout(pnlTop);
  bar->setContentsMargins(3, 2, 8, 2);
  btnCancel_ = new QPushButton("&Cancel", pnlTop);
  btnCancel_->setObjectName("btnCancel");
  QObject::connect(btnCancel_, &QPushButton::clicked, this, [this] { onCancel_(); });
  lblZandrel_ = new QLabel("Zandrel Ltd", pnlTop);
  lblZandrel_->setObjectName("lblZandrel");
  QFont bold = lblZandrel_->font();
  bold.setBold(true);
  lblZandrel_->setFont(bold);
  bar->addWidget(btnCancel_);
  bar->addStretch(1);
  bar->addWidget(lblZandrel_);
  pnlBackground_ = Panel(normalPage_, "pnlBackground", 0);
  pnlLabel_ = Panel(normalPage_, "pnlLabel", 17);
  pnlBottom_ = Panel(normalPage_, "pnlBottom", 10);
  column->addWidget(pnlTop);
  // Only the transcript panel takes extra height; the other rows keep their fixed heights of 30,
  // 17 and 10.
  column->addWidget(pnlBackground_, 1);
  column->addWidget(pnlLabel_);
  column->addWidget(pnlBottom_);
}

void TRunnerWindow::BuildGraphicPage() {
  skin_ = new TSkinPanel(this);
  skin_->setObjectName("fcImageForm1");
  button1_ = new QPushButton("Cancel", skin_);
  button1_->setObjectName("Button1");
  button1_->setGeometry(32, 18, 100, 50);
  button1_->setStyleSheet(
      "QPushButton { color: white; font-weight: bold; border: 2px solid #a0bee6; border-radius: 12px;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6e94c8, stop:1 #2c4670); }"
      "QPushButton:pressed { background: #203454; }");
  QObject::connect(button1_, &QPushButton::clicked, this, [this] { onCancel_(); });
  lmdLabelFill1_ = new QLabel("Zandrel's FTP", skin_);
  lmdLabelFill1_->setObjectName("LMDLabelFill1");
  lmdLabelFill1_->setGeometry(8, 82, 144, 36);
  lmdLabelFill1_->setAlignment(Qt::AlignCenter);
  QFont serif("Times New Roman", 16);
  serif.setStyleHint(QFont::Serif);
  lmdLabelFill1_->setFont(serif);
  lmdLabelFill1_->setStyleSheet(
      "color: white; border-radius: 6px;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1c2c48, stop:1 #5a86c0);");
}

void TRunnerWindow::ApplyNormal() {
  skin_->hide();
  memo2_->setFrameShape(QFrame::StyledPanel);
  PutInto(pnlBackground_, memo2_);
  // Label1 is drawn at 12 px here and at 10 px in the graphic layout, where its strip is 13 px
  // high.
  label1_->setFont([&] { QFont f = label1_->font(); f.setPixelSize(12); return f; }());
  PutInto(pnlLabel_, label1_);
  PutInto(pnlBottom_, animate1_);
  animate1_->SetPlaying(busy_);
  normalPage_->show();
  // Undoes the frame, mask and size limits set by the graphic layout; the maximum must be reset
  // because setFixedSize pinned it.
  setWindowFlags(windowFlags() & ~Qt::FramelessWindowHint);
  clearMask();
  setMinimumSize(240, 160);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(kNormalSize);
}

void TRunnerWindow::ApplyGraphic() {
  normalPage_->hide();
  memo2_->setFrameShape(QFrame::NoFrame);
  PlaceOn(skin_, memo2_, QRect(164, 45, 290, 247));
  label1_->setFont([&] { QFont f = label1_->font(); f.setPixelSize(10); return f; }());
  PlaceOn(skin_, label1_, QRect(146, 293, 310, 13));
  PlaceOn(skin_, animate1_, QRect(143, 305, 314, 9));
  animate1_->SetPlaying(busy_);
  skin_->show();
  // Raising keeps Button1 and the title above the controls just placed on the skin, which became
  // its newest children.
  button1_->raise();
  lmdLabelFill1_->raise();
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  // The window takes the skin's size and outline, with no frame.
  setFixedSize(skin_->SkinSize());
  setMask(skin_->SkinMask());
}

void TRunnerWindow::SetWindowMode(int mode) {
  // Any mode other than 1 means normal, and asking for the current mode does nothing.
  if (mode == mode_) return;
  // Changing the window flags hides the window; it comes back as it was.
  const bool wasVisible = isVisible();
  mode_ = mode;
  if (mode == 1) ApplyGraphic();
  else ApplyNormal();
  if (wasVisible) show();
}

void TRunnerWindow::AppendLine(const QString& line) {
  memo2_->appendPlainText(line);
}

void TRunnerWindow::SetBusy(bool playing) {
  busy_ = playing;
  animate1_->SetPlaying(playing);
}

void TRunnerWindow::SetTitleLabel(const QString& text) {
  lmdLabelFill1_->setText(text);
  lblZandrel_->setText(text);
}

void TRunnerWindow::SetCancelCaption(const QString& text) {
  button1_->setText(text);
  btnCancel_->setText(text);
}

void TRunnerWindow::ShowInFront() {
  // Place() also sets placed_, so a window the script moved is not centred when first shown.
  const bool centre = !placed_;
  placed_ = true;
  showNormal();
  if (centre) CentreOnScreen(*this);  // once shown: only then is the frame around it known
  raise();
  activateWindow();
}

void TRunnerWindow::Place(std::optional<int> left, std::optional<int> top) {
  placed_ = true;
  // Example: Place(100, nullopt) moves the window to x 100 and keeps the current y.
  move(left.value_or(x()), top.value_or(y()));
}

void TRunnerWindow::closeEvent(QCloseEvent* event) {
  // The run decides when the window goes: it ends first.
  event->ignore();
  // onClose_ runs inside Qt's event handling; the front end that owns this window only posts it to
  // the runner's loop.
  onClose_();
}

}  // namespace runner_ui_qt
