#pragma once
// Help, About: a modal box with two pages. The first shows a small animation while the box is
// visible, the product name, "description - version" and contact labels that open in the
// desktop's browser or mail program; the second, "Team", scrolls the credits while it is the
// active page.
// Tests: tests/editor_qt/main_window_test.cpp
#include <QDialog>
#include <QLabel>
#include <QString>
#include <string>

class QTimer;

namespace editor_qt {

// What a contact label opens: its text unchanged when it holds "HTTP:" (any case), else
// "mailto:" + the text.
QString ContactUrl(const QString& text);

// A contact label: blue and underlined while the mouse is over it; a click opens ContactUrl.
class TContactLabel : public QLabel {
 public:
  TContactLabel(const QString& text, QWidget* parent);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class TAboutBox : public QDialog {
 public:
  TAboutBox(const std::string& version, QWidget* parent);
  // The product name and the "description - version" line, as both pages show them.
  static QString ProductName() { return "Oltavo"; }
  static QString DescriptionLine(const std::string& version);
};

}  // namespace editor_qt
