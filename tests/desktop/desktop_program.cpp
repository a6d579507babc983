// The Qt application of the desktop tests and the program's run inside them.
#include "tests/desktop/desktop_program.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMainWindow>

#include <cstdlib>
#include <memory>

#include "platform/presenter.h"
#include "platform/sdl_wave_out.h"
#include "platform/wave_out_device.h"
#include "tests/desktop/widget_finder.h"

namespace {

// One Qt application for the whole test program; it goes before static
// destruction.
class QtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // The last argument 0 keeps a platform already set in the environment. This must precede
        // the QApplication, which picks its platform plugin when constructed.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are
    // members, declared before app_ and thus destroyed after it.
    int argc_ = 1;
    char name_[24] = "desktop_session_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object.
testing::Environment* const qtEnvironment = testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

int runProgram(desktop::QtPresenter& presenter) {
    static char name[] = "quibrel";
    char* argv[] = {name, nullptr};
    // Several tests run the program in one process, so each run starts from a reset layer.
    platform::resetPlatform();
    selectWaveOutDevice(&sdlWaveOut());
    int status = platform::platformMain(1, argv, presenter);
    selectWaveOutDevice(nullptr);
    return status;
}

std::string title(const desktop::QtPresenter& presenter) {
    // Session steps poll this before the window exists; the empty string then simply fails to
    // match.
    QMainWindow* window = mainWindowWidget(presenter);
    return window != nullptr ? window->windowTitle().toStdString() : std::string();
}

bool enabled(const desktop::QtPresenter& presenter, unsigned command) {
    // A missing menu item counts as disabled.
    QAction* action = menuAction(presenter, command);
    return action != nullptr && action->isEnabled();
}

void trigger(SessionDriver& driver, const desktop::QtPresenter& presenter, unsigned command) {
    QAction* action = menuAction(presenter, command);
    if (action == nullptr) return driver.fail("no menu item " + std::to_string(command));
    action->trigger();
}

bool isChecked(QWidget* dialog, int controlId) {
    // The cast gives null both for a missing control and for one that is not a button, and either
    // reads as unchecked.
    auto* button = dynamic_cast<QAbstractButton*>(controlWidget(dialog, controlId));
    return button != nullptr && button->isChecked();
}
