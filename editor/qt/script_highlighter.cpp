#include "editor/qt/script_highlighter.h"

#include <QByteArray>
#include <QColor>
#include <QFont>

#include "editor/core/colouring.h"

namespace editor_qt {

TScriptHighlighter::TScriptHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  comment_.setForeground(QColor(Qt::red));
  keyword_.setForeground(QColor(Qt::blue));
  keyword_.setFontWeight(QFont::Bold);
}

void TScriptHighlighter::highlightBlock(const QString& text) {
  // The rules count UTF-8 bytes; span ends always fall between characters, so each converts
  // to a position in the block's UTF-16 text.
  const QByteArray bytes = text.toUtf8();
  const auto position = [&](std::size_t byte) {
    return static_cast<int>(QString::fromUtf8(bytes.constData(), static_cast<qsizetype>(byte)).size());
  };
  for (const editor::TColourSpan& span : editor::ColourLine({bytes.constData(), static_cast<std::size_t>(bytes.size())})) {
    const int start = position(span.start);
    const int end = position(span.start + span.length);
    switch (span.kind) {
      case editor::TSpanKind::Comment:
        setFormat(start, end - start, comment_);
        break;
      case editor::TSpanKind::Keyword:
        setFormat(start, end - start, keyword_);
        break;
      case editor::TSpanKind::Plain:
        break;  // the default format: the window's text colour, not bold
    }
  }
}

}  // namespace editor_qt
