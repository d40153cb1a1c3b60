/*
 * Opens a non-modal edit dialog for a script's text and returns its outcome through the
 * ITextEditor object that OpenTextEditor creates. The incoming bytes are tested for UTF-8, decoded
 * (as Latin-1 otherwise) with their line ends turned to LF, and shown selected in a plain-text
 * editor above an OK and Cancel box. The callback handed to TPendingDialog turns an accepted
 * dialog's raw text back into CR LF bytes, stores them and answers "ok". Done, Accepted and Text
 * all read through that pending dialog.
 */
#include "runner/ui/qt/text_editor.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>
#include <QTextDocument>
#include <QVBoxLayout>

#include "runner/ui/qt/centre.h"
#include "runner/ui/qt/pending_dialog.h"

namespace runner_ui_qt {

namespace {

// Bytes that decode without error count as UTF-8, and plain ASCII passes too, so only text with
// high bytes that are not valid UTF-8 is read as Latin-1.
bool IsUtf8(const std::string& bytes) {
  QStringDecoder decode(QStringDecoder::Utf8);
  // The decoder works when its result is taken.
  const QString text = decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decode.hasError();
}

// The editor holds LF line ends; the script gets CR LF.
QString FromScript(const std::string& bytes, bool utf8) {
  QString text = utf8 ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                      : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  text.replace("\r\n", "\n");
  // This runs after the CR LF pass, so only lone CRs are left, and they become line breaks as
  // well.
  text.replace('\r', '\n');
  return text;
}

// The raw text: what the plain text would turn into blanks (non-breaking spaces) stays.
std::string ToScript(QString text, bool utf8) {
  // Raw document text separates blocks with the paragraph separator. Both separators become LF
  // before every LF becomes CR LF, so two lines "a" and "b" give a CR LF b.
  text.replace(QChar::ParagraphSeparator, '\n');
  text.replace(QChar::LineSeparator, '\n');
  text.replace("\n", "\r\n");
  // A character Latin-1 cannot hold makes the whole text UTF-8 rather than losing it.
  bool latin1 = !utf8;
  // Latin-1 is kept only when the input was not UTF-8 and every character is at most 0xFF. An
  // added euro sign (U+20AC), for example, makes the whole result UTF-8.
  for (const QChar c : text) latin1 = latin1 && c.unicode() <= 0xFF;
  return latin1 ? text.toLatin1().toStdString() : text.toStdString();
}

QPlainTextEdit* MakeEditor(const QString& text) {
  auto* edit = new QPlainTextEdit;
  edit->setObjectName("RichEdit1");
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  // Courier New comes first, and the system's fixed-width font is the fallback family.
  font.setFamilies({"Courier New", QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
  edit->setFont(font);
  QPalette colours = edit->palette();
  colours.setColor(QPalette::Base, Qt::white);
  colours.setColor(QPalette::Text, Qt::black);
  edit->setPalette(colours);
  edit->setPlainText(text);
  edit->selectAll();
  return edit;
}

QHBoxLayout* MakeModeRow() {
  auto* row = new QHBoxLayout;
  auto* plain = new QRadioButton("Plain text");
  plain->setObjectName("rbPlain");
  plain->setChecked(true);
  auto* rich = new QRadioButton("Rich text (RTF)");
  rich->setObjectName("rbRich");
  row->addWidget(plain);
  row->addWidget(rich);
  row->addStretch();
  return row;
}

class TTextEditor : public runner_ui::ITextEditor {
 public:
  TTextEditor(const std::string& text, const std::string& file) : utf8_(IsUtf8(text)) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName("TextEdit");
    QString caption = "TextEdit";
    if (!file.empty()) caption += " [Editing file: " + QFileInfo(QString::fromStdString(file)).fileName() + "]";
    dialog->setWindowTitle(caption);
    auto* column = new QVBoxLayout(dialog.get());
    column->addLayout(MakeModeRow());
    edit_ = MakeEditor(FromScript(text, utf8_));
    column->addWidget(edit_);
    QDialogButtonBox* buttons = AddOkCancel(*dialog, *column);
    dialog->resize(560, 380);
    CentreOnScreen(*dialog);
    // Return in the editor makes a new line; OK is never the default button.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    // The text is copied out only on accept. A cancelled dialog answers the empty text, so
    // Accepted is false and Text gives nothing.
    pending_ = std::make_unique<TPendingDialog>(std::move(dialog), QDialog::Accepted, [this](QDialog& d) {
      if (d.result() != QDialog::Accepted) return std::string();
      edited_ = ToScript(edit_->document()->toRawText(), utf8_);
      return std::string("ok");
    });
    edit_->setFocus();
  }

  bool Done() const override { return pending_->Done(); }
  bool Accepted() const override { return pending_->Answer() == "ok"; }
  std::string Text() const override { return Accepted() ? edited_ : std::string(); }

 private:
  bool utf8_;
  QPlainTextEdit* edit_;
  std::string edited_;
  std::unique_ptr<TPendingDialog> pending_;  // last: its answer reads the members above
};

}  // namespace

std::unique_ptr<runner_ui::ITextEditor> OpenTextEditor(const std::string& text, const std::string& file) {
  return std::make_unique<TTextEditor>(text, file);
}

}  // namespace runner_ui_qt
