// Finds the desktop program's widgets the way a person sees them: the main
// window, its menu actions, the open dialog and its controls, the open file
// dialog and message box; and saves screenshots of them.
#pragma once

#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>

#include "platform/qt/qt_presenter.h"

QMainWindow* mainWindowWidget(const desktop::QtPresenter& presenter);
QAction* menuAction(const desktop::QtPresenter& presenter, unsigned command);
QWidget* openDialogWidget(const desktop::QtPresenter& presenter);
QWidget* controlWidget(QWidget* dialog, int controlId);
QFileDialog* openFileDialog();
QMessageBox* openMessageBox();

// Clicks a button where a person would: on its check mark or in its middle.
void clickButton(QWidget* button);
inline void clickButton(QAbstractButton* button) {
    clickButton(static_cast<QWidget*>(button));
}
// Sends a key to the widget that has the keyboard focus inside window.
void pressKey(QWidget* window, Qt::Key key);
// Saves the widget's picture as PNG; false if that fails.
bool saveScreenshot(QWidget* widget, const std::string& path);
