/*
 * Reads a whole file and shows it in a modeless, read-only, fixed-width window with no line
 * wrapping. DecodeFileText picks the encoding by trying UTF-8 first.
 */
#include "editor/qt/log_viewer.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QVBoxLayout>

#include "support/whole_file.h"

namespace editor_qt {

QString DecodeFileText(const std::string& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // A single invalid sequence sends the whole file to Latin-1, which maps each byte to one
  // character and cannot fail. For example, a lone byte 0xE9 becomes é.
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

bool ShowLogViewer(const std::string& path, QWidget* parent) {
  const auto bytes = support::ReadWholeFile(path);
  // If the file cannot be read, no window is created and the caller gets false.
  if (!bytes) return false;
  auto* window = new QDialog(parent, Qt::Window);
  window->setObjectName("frmLogViewer");
  // No pointer to the window is kept; Qt deletes it when it is closed.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle(QString::fromStdString(path));
  auto* text = new QPlainTextEdit(window);
  text->setObjectName("memLog");
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setPlainText(DecodeFileText(bytes.Value()));
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text);
  window->resize(700, 480);
  window->show();
  return true;
}

}  // namespace editor_qt
