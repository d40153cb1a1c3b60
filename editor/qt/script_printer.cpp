/*
 * Prints a plain-text editor's script. ColouredCopy rebuilds the text as a QTextDocument whose
 * character formats carry the highlighter's colours. PrintScript lays that copy out at the body's
 * size, and for each of its pages draws the title band, a rule, the page-number band and that
 * page's slice of the copy.
 */
#include "editor/qt/script_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>

namespace editor_qt {

namespace {

// A copy of the editor's text with the highlighter's colours made real character formats:
// the highlighter keeps them in the block layouts, which a copied document would lose.
std::unique_ptr<QTextDocument> ColouredCopy(const QPlainTextEdit& editor) {
  auto copy = std::make_unique<QTextDocument>();
  copy->setDefaultFont(editor.font());
  QTextCursor out(copy.get());
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next()) {
    // A block separator before every block but the first keeps the copy's block count equal to the
    // editor's.
    if (block != editor.document()->begin()) out.insertBlock();
    const int start = out.position();
    out.insertText(block.text(), QTextCharFormat());
    if (block.layout() == nullptr) continue;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      QTextCursor span(copy.get());
      span.setPosition(start + range.start);
      span.setPosition(start + range.start + range.length, QTextCursor::KeepAnchor);
      span.mergeCharFormat(range.format);
    }
  }
  return copy;
}

}  // namespace

int PrintScript(const QPlainTextEdit& editor, const QString& title, QPrinter& printer) {
  printer.setPageMargins(QMarginsF(25, 30, 15, 25), QPageLayout::Millimeter);
  QPainter painter;
  // If the painter cannot start on the printer, nothing is printed and 0 pages are reported.
  if (!painter.begin(&printer)) return 0;
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
      -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  QFont small = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  small.setPointSize(8);
  // The header and footer bands are each two 8 point lines high. With a 1000-pixel page and a
  // 40-pixel band, the body runs from 40 to 960 and is 920 high.
  const qreal band = QFontMetricsF(small, &printer).height() * 2;
  const QRectF body(page.left(), page.top() + band, page.width(), page.height() - 2 * band);

  std::unique_ptr<QTextDocument> copy = ColouredCopy(editor);
  copy->documentLayout()->setPaintDevice(&printer);
  copy->setPageSize(body.size());
  // An empty script still gives one page with its header and footer.
  const int pages = std::max(1, copy->pageCount());
  for (int n = 1; n <= pages; ++n) {
    if (n > 1) printer.newPage();
    painter.setFont(small);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(page.left(), page.top(), page.width(), band), Qt::AlignRight | Qt::AlignVCenter, title);
    painter.drawLine(QPointF(body.left(), body.bottom()), QPointF(body.right(), body.bottom()));
    painter.drawText(QRectF(page.left(), body.bottom(), page.width(), band), Qt::AlignRight | Qt::AlignVCenter,
                     "Page " + QString::number(n));
    painter.save();
    // Page n shows the copy from y = (n-1) times the body height. For page 2 with a 920-pixel
    // body, the copy is shifted up 920 and clipped to 920..1840.
    painter.translate(body.left(), body.top() - (n - 1) * body.height());
    copy->drawContents(&painter, QRectF(0, (n - 1) * body.height(), body.width(), body.height()));
    painter.restore();
  }
  painter.end();
  return pages;
}

}  // namespace editor_qt
