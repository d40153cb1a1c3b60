/*
 * Builds the reference page as a tool bar row over a QTextBrowser. The constructor connects Back,
 * Forward and Home to the browser's history, connects the browser's history signals to
 * UpdateButtons, and connects a right-click to a Copy and Select All menu. It then hands the index
 * to SetIndex, which either loads the index file or writes a page that lists the searched folders.
 * UpdateButtons runs after each load and each history change, so the buttons follow the history
 * and whether an index is known.
 */
#include "editor/qt/reference_guide.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace editor_qt {

namespace {

// Makes one 27 by 26 auto-raised button. QIcon::fromTheme falls back to the style's standard
// pixmap when the desktop theme lacks `theme`, and that style is read from `parent`, so `parent`
// must not be null.
QToolButton* ToolButton(QWidget* parent, const char* name, const QString& tip, const char* theme,
                        QStyle::StandardPixmap fallback) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(tip);
  b->setIcon(QIcon::fromTheme(theme, parent->style()->standardIcon(fallback)));
  b->setIconSize(QSize(20, 20));
  b->setFixedSize(27, 26);
  b->setAutoRaise(true);
  return b;
}

// Each searched folder becomes one list item, HTML-escaped so a name with < or & shows as written.
// An empty `searched` gives an empty list under the heading.
QString MissingPage(const std::vector<std::string>& searched) {
  QString folders;
  for (const std::string& f : searched) folders += "<li><code>" + QString::fromStdString(f).toHtmlEscaped() + "</code></li>";
  return "<h2>Command reference</h2><p>The command reference was not found. It is built with Oltavo "
         "and installed with its package; it was looked for in:</p><ul>" +
         folders + "</ul>";
}

}  // namespace

TfrmReferenceGuide::TfrmReferenceGuide(const std::optional<std::string>& index,
                                       const std::vector<std::string>& searched, QWidget* parent)
    : QWidget(parent), searched_(searched) {
  setObjectName("frmReferenceGuide");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* bar = new QWidget(this);
  bar->setObjectName("ToolBar1");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(0);
  back_ = ToolButton(bar, "ToolButton1", "Back", "go-previous", QStyle::SP_ArrowBack);
  forward_ = ToolButton(bar, "ToolButton2", "Forward", "go-next", QStyle::SP_ArrowForward);
  auto* separator = new QFrame(bar);
  separator->setObjectName("ToolButton3");
  separator->setFrameShape(QFrame::VLine);
  separator->setFixedWidth(8);
  home_ = ToolButton(bar, "ToolButton4", "Home", "go-home", QStyle::SP_DirHomeIcon);
  for (QWidget* w : {static_cast<QWidget*>(back_), static_cast<QWidget*>(forward_), static_cast<QWidget*>(separator),
                     static_cast<QWidget*>(home_)})
    row->addWidget(w);
  row->addStretch(1);

  viewer_ = new QTextBrowser(this);
  viewer_->setObjectName("HtmlViewer");
  // Links are followed inside this browser, never through the desktop's URL handler.
  viewer_->setOpenLinks(true);
  viewer_->setOpenExternalLinks(false);
  // With the custom policy the browser emits customContextMenuRequested instead of showing its own
  // menu, so the menu built below replaces it.
  viewer_->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(bar);
  column->addWidget(viewer_, 1);

  connect(back_, &QToolButton::clicked, this, &TfrmReferenceGuide::Back);
  connect(forward_, &QToolButton::clicked, this, &TfrmReferenceGuide::Forward);
  connect(home_, &QToolButton::clicked, this, &TfrmReferenceGuide::Home);
  connect(viewer_, &QTextBrowser::backwardAvailable, this, [this] { UpdateButtons(); });
  connect(viewer_, &QTextBrowser::forwardAvailable, this, [this] { UpdateButtons(); });
  connect(viewer_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.setObjectName("PopupMenu1");
    // "&Copy" stays enabled: with nothing selected it copies nothing.
    menu.addAction("&Copy", this, &TfrmReferenceGuide::Copy)->setObjectName("Copy1");
    menu.addAction("Select &All", this, &TfrmReferenceGuide::SelectAll)->setObjectName("SelectAll1");
    // The request point is in viewport coordinates, so it is mapped from the viewport; exec blocks
    // until the stack-held menu closes.
    menu.exec(viewer_->viewport()->mapToGlobal(at));
  });
  // Runs last because SetIndex loads a page and UpdateButtons touches all three buttons, which
  // exist only by now.
  SetIndex(index);
}

void TfrmReferenceGuide::SetIndex(const std::optional<std::string>& index) {
  index_ = index;
  // History is cleared first, so Back cannot lead to pages of an earlier index.
  viewer_->clearHistory();
  if (index_) viewer_->setSource(QUrl::fromLocalFile(QString::fromStdString(*index_)));
  else viewer_->setHtml(MissingPage(searched_));
  UpdateButtons();
}

void TfrmReferenceGuide::Back() { viewer_->backward(); }
void TfrmReferenceGuide::Forward() { viewer_->forward(); }

void TfrmReferenceGuide::Home() {
  if (index_) viewer_->setSource(QUrl::fromLocalFile(QString::fromStdString(*index_)));
}

void TfrmReferenceGuide::Copy() { viewer_->copy(); }
void TfrmReferenceGuide::SelectAll() { viewer_->selectAll(); }

void TfrmReferenceGuide::UpdateButtons() {
  back_->setEnabled(viewer_->isBackwardAvailable());
  forward_->setEnabled(viewer_->isForwardAvailable());
  home_->setEnabled(index_.has_value());
}

}  // namespace editor_qt
