// The layer's message boxes and file dialogs as Qt dialogs that do not block:
// each is shown and answers the layer from its finished signal, while the
// layer keeps delivering posted messages (a song keeps playing).
#pragma once

#include <QFileDialog>
#include <QMessageBox>

#include "platform/presenter.h"

namespace desktop {

// Icon of a message box from its MB_ICON bits.
QMessageBox::Icon messageBoxIcon(UINT flags);
QMessageBox* openMessageBox(const platform::MessageBoxRequest& request, QWidget* owner);

// A file dialog filter in Qt's form: the description, then the patterns
// (";" separated, "*.*" meaning every file) in parentheses. The dialog hides
// that last part, so a person sees the description as the program gave it.
QString nameFilter(const std::string& description, const std::string& patterns);
QFileDialog* openFileDialog(const platform::FileDialogRequest& request, QWidget* owner);

}  // namespace desktop
