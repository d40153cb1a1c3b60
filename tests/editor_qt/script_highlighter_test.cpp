// The script highlighter in an editor widget: the formats of each line after loading, and
// after typing turns a keyword line into a comment or into an unknown line.
#include "editor/qt/script_highlighter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <string>

#include "test_support/qt_app.h"

namespace {

QApplication& App() { return testing_support::QtApp(); }

// A line's formats as text: "{start,length,colour,bold}" per range, colour "red", "blue" or
// "default".
std::string Formats(QPlainTextEdit& edit, int line) {
  const QTextBlock block = edit.document()->findBlockByNumber(line);
  std::string out;
  for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
    const QBrush brush = range.format.foreground();
    const std::string colour = brush.style() == Qt::NoBrush       ? "default"
                               : brush.color() == QColor(Qt::red)  ? "red"
                               : brush.color() == QColor(Qt::blue) ? "blue"
                                                                   : brush.color().name().toStdString();
    out += "{" + std::to_string(range.start) + "," + std::to_string(range.length) + "," + colour +
           (range.format.fontWeight() == QFont::Bold ? ",bold}" : "}");
  }
  return out;
}

struct TEditor {
  QApplication& app = App();  // before any widget
  QPlainTextEdit edit;
  editor_qt::TScriptHighlighter highlighter{edit.document()};

  explicit TEditor(const QString& text) {
    edit.setPlainText(text);
    edit.show();
  }
  // Puts the caret at `column` of `line` and types `keys` there.
  void Type(int line, int column, const QString& keys) {
    QTextCursor cursor(edit.document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    edit.setTextCursor(cursor);
    QTest::keyClicks(&edit, keys);
  }
};

}  // namespace

TEST(ScriptHighlighter, LoadedLinesAreColouredByTheirLeadingWord) {
  TEditor editor(QString::fromUtf8("  host=myserver\n; comment\n:Label1\nADDBUTTON x\nXYZ\n  :Z\u00e4hler  \nIFFY"));
  EXPECT_EQ(Formats(editor.edit, 0), "{2,4,blue,bold}");
  EXPECT_EQ(Formats(editor.edit, 1), "{0,9,red}");
  EXPECT_EQ(Formats(editor.edit, 2), "{0,7,blue,bold}");
  EXPECT_EQ(Formats(editor.edit, 3), "{0,9,blue,bold}");
  EXPECT_EQ(Formats(editor.edit, 4), "");
  EXPECT_EQ(Formats(editor.edit, 5), "{2,7,blue,bold}");  // characters, not UTF-8 bytes
  EXPECT_EQ(Formats(editor.edit, 6), "{0,2,blue,bold}");
}

TEST(ScriptHighlighter, ALineThatChangesKindChangesItsColoursAtOnce) {
  TEditor editor("CONNECT\nget a.txt\nSEND b.txt");
  EXPECT_EQ(Formats(editor.edit, 1), "{0,3,blue,bold}");

  editor.Type(1, 0, ";");  // a comment now: red in full, no bold left over
  EXPECT_EQ(Formats(editor.edit, 1), "{0,10,red}");
  EXPECT_EQ(editor.edit.document()->findBlockByNumber(1).text(), ";get a.txt");

  editor.Type(2, 0, "X");  // "XSEND": no keyword, no colour
  EXPECT_EQ(Formats(editor.edit, 2), "");

  editor.Type(0, 7, "ION");  // "CONNECTION" still starts with CONNECT
  EXPECT_EQ(Formats(editor.edit, 0), "{0,7,blue,bold}");

  // A new line typed from scratch colours as soon as the keyword is complete.
  editor.Type(2, 11, "");
  QTest::keyClick(&editor.edit, Qt::Key_Return);
  QTest::keyClicks(&editor.edit, "GOT");
  EXPECT_EQ(Formats(editor.edit, 3), "");
  editor.Type(3, 3, "O");
  EXPECT_EQ(Formats(editor.edit, 3), "{0,4,blue,bold}");
}
