#pragma once
// The tools that come in a later version of the editor (the script wizard, the file
// association, the update downloads, the executable builder) keep their menu items; choosing
// one says so.
#include <QMessageBox>
#include <QString>

namespace editor_qt {

inline void ShowLaterVersion(QWidget* parent, const QString& tool) {
  QMessageBox::information(parent, "Oltavo", tool + " comes in a later version of Oltavo.");
}

}  // namespace editor_qt
