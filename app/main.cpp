// The program entry: hands the program's resources to the platform layer and runs WinMain.
#include <string>

#include "app/shell.h"
#include "resources/program_resources.h"

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    setModuleResources(&programResources);
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
