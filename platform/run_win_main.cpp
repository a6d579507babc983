// Runs the program's WinMain under a scripted presenter, on a fresh layer.
#include <string>

#include "platform/scripted_presenter.h"

namespace platform {

int runWinMain(ScriptedPresenter& presenter, const char* commandLine) {
    resetPlatform();
    installPresenter(&presenter);
    std::string line = commandLine != nullptr ? commandLine : "";
    int result = WinMain(programInstance(), nullptr, line.data(), SW_SHOWDEFAULT);
    installPresenter(nullptr);
    return result;
}

}  // namespace platform
