/*
 * Builds one wizard activity page from a table row: an optional bold question, an optional wrapped
 * warning, and up to two input fields whose kinds the row chooses. Each TField holds the widget
 * that was made for it; Text reads it, Clear empties it and focus serves as the caption's buddy
 * and FocusTarget's answer. Fields hands both texts to the core, while Clear and FocusTarget carry
 * out the clearing and focus choices the core makes.
 */
#include "editor/qt/wizard_activity_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor_qt {

namespace {

QString ToQ(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The types a server can be set to; the list stays disabled, as the runner tells the family
// from the server's own replies.
const char* const kServerTypes[] = {"Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX", "MVS",
                                    "Mac", "QVT", "NCSA", "VM", "VMVPS", "HP3000"};

}  // namespace

// The first widget present wins; a spin box gives its value as a decimal string, and a field with
// no widget gives "".
std::string TActivityPage::TField::Text() const {
  if (line != nullptr) return line->text().toStdString();
  if (seconds != nullptr) return std::to_string(seconds->value());
  if (list != nullptr) return list->currentText().toStdString();
  return "";
}

// Only text fields are emptied; a spin box or list keeps its value.
void TActivityPage::TField::Clear() {
  if (line != nullptr) line->clear();
}

TActivityPage::TActivityPage(const editor::TWizardActivity& row, int index, QWidget* parent)
    : QWidget(parent) {
  // Index 3 names the page "Activity3", and its fields "Activity3First" and "Activity3Second".
  setObjectName(QString("Activity%1").arg(index));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  if (!row.Question.empty()) {
    auto* question = new QLabel(ToQ(row.Question), this);
    QFont bold = question->font();
    bold.setBold(true);
    question->setFont(bold);
    column->addWidget(question);
  }
  if (!row.Warning.empty()) {
    // "\r\n" line breaks in the warning become "\n".
    auto* warning = new QLabel(ToQ(row.Warning).replace("\r\n", "\n"), this);
    warning->setWordWrap(true);
    column->addWidget(warning);
  }
  first_ = AddField(row.First, row.FirstLabel, row.Initial, objectName() + "First");
  // The second field never gets an initial value.
  second_ = AddField(row.Second, row.SecondLabel, "", objectName() + "Second");
  // The stretch after the fields keeps everything at the top of the page.
  column->addStretch(1);
}

TActivityPage::TField TActivityPage::AddField(editor::TWizardField kind, std::string_view label,
                                              std::string_view initial, const QString& name) {
  using editor::TWizardField;
  TField field;
  // A None field adds no widgets and leaves every pointer null, so Text gives "" and Clear does
  // nothing.
  if (kind == TWizardField::None) return field;
  // The page's own QVBoxLayout, set in the constructor before AddField runs.
  auto* column = static_cast<QVBoxLayout*>(layout());
  auto* caption = new QLabel(ToQ(label), this);
  column->addWidget(caption);
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  switch (kind) {
    case TWizardField::None: break;
    case TWizardField::Text:
    case TWizardField::LocalFile:
    case TWizardField::LocalFolder: {
      field.line = new QLineEdit(ToQ(initial), this);
      field.focus = field.line;
      row->addWidget(field.line, 1);
      // Plain text fields end here; file and folder fields go on to get a "..." browse button.
      if (kind == TWizardField::Text) break;
      auto* browse = new QToolButton(this);
      browse->setText("...");
      browse->setObjectName(name + "Browse");
      row->addWidget(browse);
      QLineEdit* line = field.line;
      const bool folder = kind == TWizardField::LocalFolder;
      // The browse dialog starts from the field's current text; the line edit is captured by
      // pointer.
      connect(browse, &QToolButton::clicked, this, [this, line, folder] {
        const QString chosen =
            folder ? QFileDialog::getExistingDirectory(this, "Select a folder", line->text(),
                                                       QFileDialog::DontUseNativeDialog)
                   : QFileDialog::getOpenFileName(this, "Select a file", line->text(), QString(),
                                                  nullptr, QFileDialog::DontUseNativeDialog);
        // A cancelled dialog returns an empty string and leaves the field as it was.
        if (!chosen.isEmpty()) line->setText(chosen);
      });
      break;
    }
    case TWizardField::Number:
      field.seconds = new QSpinBox(this);
      // 0 to 86400 seconds, one day.
      field.seconds->setRange(0, 24 * 60 * 60);
      // Text that is not a number gives 0.
      field.seconds->setValue(ToQ(initial).toInt());
      field.focus = field.seconds;
      row->addWidget(field.seconds);
      row->addStretch(1);
      break;
    case TWizardField::ServerTypes:
      field.list = new QComboBox(this);
      for (const char* type : kServerTypes) field.list->addItem(type);
      // No item is current, so Text gives "" for this field.
      field.list->setCurrentIndex(-1);
      field.list->setEnabled(false);
      row->addWidget(field.list);
      row->addStretch(1);
      break;
  }
  // The server list has no focus widget, so its caption gets no buddy.
  caption->setBuddy(field.focus);
  if (field.focus != nullptr) field.focus->setObjectName(name);
  if (field.list != nullptr) field.list->setObjectName(name);
  return field;
}

editor::TActivityFields TActivityPage::Fields() const { return {first_.Text(), second_.Text()}; }

void TActivityPage::Clear(editor::TWizardClear which) {
  switch (which) {
    case editor::TWizardClear::Nothing: return;
    // Both clears the second field and then falls through to clear the first.
    case editor::TWizardClear::Both: second_.Clear(); [[fallthrough]];
    case editor::TWizardClear::First: first_.Clear(); return;
  }
}

QWidget* TActivityPage::FocusTarget(editor::TWizardFocus focus) const {
  switch (focus) {
    case editor::TWizardFocus::First: return first_.focus;
    case editor::TWizardFocus::Second: return second_.focus;
    case editor::TWizardFocus::Submit:
    // Submit and Nothing have no field on this page to focus.
    case editor::TWizardFocus::Nothing: return nullptr;
  }
  // Reached only for a value outside the enum's listed cases.
  return nullptr;
}

}  // namespace editor_qt
