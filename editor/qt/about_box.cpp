/*
 * Builds the modal About box from two tab pages: one with a self-timed dot animation, the product
 * and version lines and clickable contact labels, and one with read-only credits that scroll by
 * timer only while their tab is current. TAnimation repaints from its own timer, which its show
 * and hide events start and stop, so it does no work while hidden. Contact labels turn their text
 * into a link with ContactUrl and hand it to the desktop. The credits' first two lines are
 * replaced by ProductName and DescriptionLine, so both pages show the same version text.
 */
#include "editor/qt/about_box.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace editor_qt {

namespace {

const char* const kDescription = "Oltavo script editor";
const char* const kContacts[] = {"http://www.zandrel.example/oltavo", "support@zandrel.example"};
const char* const kCredits =
    "(product)\n(version)\n\nScript language and runner\n  the corvane team\n\nEditor\n"
    "  the oltavo team\n\nTesting\n  everyone who sent us a script that broke\n\nThanks for "
    "using Oltavo!\n";

// A turning wheel of dots; it turns only while it is visible.
class TAnimation : public QWidget {
 public:
  explicit TAnimation(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setObjectName("aniLogo");
    setFixedSize(48, 48);
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
      // step_ cycles through 0..11, one value per dot, so at 80 ms a tick the highlight goes all
      // the way round in 12 × 80 = 960 ms.
      step_ = (step_ + 1) % 12;
      update();
    });
  }
  bool Running() const { return timer_->isActive(); }

 protected:
  void showEvent(QShowEvent*) override { timer_->start(); }
  void hideEvent(QHideEvent*) override { timer_->stop(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing every dot at (0, -17) about the centre and rotating 30 degrees after each gives 12 ×
    // 30 = 360 degrees; 17 + 4 = 21 stays inside the 24-pixel half-width.
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
      // Alpha runs from 40 (offset 0) to 40 + 11 × 18 = 238 (offset 11), so it stays below 255 and
      // each dot gets a different shade.
      p.setBrush(QColor(0, 64, 160, 40 + ((i + step_) % 12) * 18));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(0, -17), 4, 4);
      p.rotate(30);
    }
  }

 private:
  QTimer* timer_;
  int step_ = 0;
};

}  // namespace

QString ContactUrl(const QString& text) {
  return text.contains("HTTP:", Qt::CaseInsensitive) ? text : "mailto:" + text;
}

TContactLabel::TContactLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setCursor(Qt::PointingHandCursor);
}

// Clearing the style sheet on leave returns the label to its inherited look.
void TContactLabel::enterEvent(QEnterEvent*) { setStyleSheet("color: blue; text-decoration: underline;"); }

void TContactLabel::leaveEvent(QEvent*) { setStyleSheet(""); }

void TContactLabel::mousePressEvent(QMouseEvent*) {
  // Failing to open reports nothing: the text is on screen to copy by hand.
  QDesktopServices::openUrl(QUrl(ContactUrl(text())));
}

QString TAboutBox::DescriptionLine(const std::string& version) {
  return QString(kDescription) + " - " + QString::fromStdString(version);
}

TAboutBox::TAboutBox(const std::string& version, QWidget* parent) : QDialog(parent) {
  setObjectName("frmAbout");
  setWindowTitle("Zandrel's Oltavo - About");
  setModal(true);
  auto* pages = new QTabWidget(this);
  pages->setObjectName("pcAbout");

  auto* info = new QWidget(pages);
  auto* infoLayout = new QVBoxLayout(info);
  infoLayout->addWidget(new TAnimation(info), 0, Qt::AlignHCenter);
  auto* product = new QLabel(ProductName(), info);
  product->setObjectName("lblProduct");
  QFont bold = product->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 4);
  product->setFont(bold);
  auto* description = new QLabel(DescriptionLine(version), info);
  description->setObjectName("lblDescription");
  infoLayout->addWidget(product, 0, Qt::AlignHCenter);
  infoLayout->addWidget(description, 0, Qt::AlignHCenter);
  for (const char* contact : kContacts) infoLayout->addWidget(new TContactLabel(contact, info), 0, Qt::AlignHCenter);
  pages->addTab(info, "About");

  // The credits: their first two lines name the product and the version.
  QStringList credits = QString(kCredits).split('\n');
  // Indexing 0 and 1 relies on kCredits holding at least two lines, which its placeholder lines
  // provide.
  credits[0] = ProductName();
  credits[1] = DescriptionLine(version);
  auto* team = new QPlainTextEdit(credits.join('\n'), pages);
  team->setObjectName("memCredits");
  team->setReadOnly(true);
  team->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages->addTab(team, "Team");
  // Parented to the dialog, so the timer is deleted with it.
  auto* scroll = new QTimer(this);
  scroll->setInterval(60);
  // Each tick moves the bar one step down and jumps back to the top once it reaches the maximum,
  // so the credits loop.
  connect(scroll, &QTimer::timeout, team, [team] {
    QScrollBar* bar = team->verticalScrollBar();
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
  });
  // The box opens on the About page, so the timer stays off until the user picks Team, and it
  // stops again when another tab is chosen.
  connect(pages, &QTabWidget::currentChanged, this, [scroll, team, pages](int) {
    if (pages->currentWidget() == team) scroll->start();
    else scroll->stop();
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(buttons);
  resize(360, 300);
}

}  // namespace editor_qt
