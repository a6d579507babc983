// The program's entry as the real main() of a desktop program calls it: the
// presenter is installed and WinMain runs with the joined command line.
#include <string>

#include "platform/presenter.h"

namespace platform {

int platformMain(int argc, char** argv, Presenter& presenter) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    installPresenter(&presenter);
    int result = WinMain(programInstance(), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    installPresenter(nullptr);
    return result;
}

}  // namespace platform
