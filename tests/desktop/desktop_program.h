// The desktop program run inside a test: one Qt application for the whole
// test program (offscreen unless the environment names another platform),
// the program's WinMain with the Qt presenter and the SDL device, and what a
// person reads off its main window and dialogs.
#pragma once

#include <string>

#include <QWidget>

#include "platform/qt/qt_presenter.h"
#include "tests/desktop/session_driver.h"

// Runs the program's WinMain with the Qt presenter and the SDL device, on a
// fresh layer; returns its exit status.
int runProgram(desktop::QtPresenter& presenter);

std::string title(const desktop::QtPresenter& presenter);
// Whether the main window's menu item for the command is enabled.
bool enabled(const desktop::QtPresenter& presenter, unsigned command);
// Triggers the menu item for the command, or fails the session.
void trigger(SessionDriver& driver, const desktop::QtPresenter& presenter, unsigned command);
// Whether a dialog's radio button or check box shows a check mark.
bool isChecked(QWidget* dialog, int controlId);
