#pragma once
// The command reference viewer on the main window's "Reference" page: a tool bar (Back,
// Forward, Home) over a QTextBrowser that shows the HTML reference the build generates, with
// a context menu (Copy, Select All). Home is the reference's index page. Without a reference
// the page says where it was looked for.
// Tests: tests/editor_qt/reference_guide_test.cpp
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QTextBrowser;
class QToolButton;

namespace editor_qt {

class TfrmReferenceGuide : public QWidget {
 public:
  // `index`: the reference's index.html, or nullopt; `searched`: the folders looked at.
  TfrmReferenceGuide(const std::optional<std::string>& index, const std::vector<std::string>& searched,
                     QWidget* parent = nullptr);

  bool HasReference() const { return index_.has_value(); }
  // Loads another index (after an add-on download) and shows it.
  void SetIndex(const std::optional<std::string>& index);
  QTextBrowser* Viewer() const { return viewer_; }

  void Back();     // ToolButton1
  void Forward();  // ToolButton2
  void Home();     // ToolButton4
  void Copy();
  void SelectAll();

 private:
  void UpdateButtons();

  std::optional<std::string> index_;
  std::vector<std::string> searched_;
  QTextBrowser* viewer_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
  QToolButton* home_ = nullptr;
};

}  // namespace editor_qt
