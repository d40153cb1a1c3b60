#pragma once
// Keyword colouring for the script editor: one highlighter over the whole document, so every
// line is coloured from the colouring rules (editor/core/colouring.h) whenever it changes, and
// a line that stops being a comment, label or keyword line loses its colours at once.
// Comments are red, labels and keywords blue and bold, the rest in the default text format.
// Tests: tests/editor_qt/script_highlighter_test.cpp
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace editor_qt {

class TScriptHighlighter : public QSyntaxHighlighter {
 public:
  explicit TScriptHighlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  QTextCharFormat comment_, keyword_;
};

}  // namespace editor_qt
