#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// Escape sends a command that nothing handles, so its key-down never reaches the window.
// Alt+Enter switches between full screen and a window; F12 saves a screenshot.
constexpr ACCEL ENTRIES[] = {
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, COMMAND_ESCAPE},
    {FVIRTKEY | FALT | FNOINVERT, VK_RETURN, COMMAND_SWITCH_DISPLAY},
    {FVIRTKEY | FNOINVERT, VK_F12, COMMAND_SCREENSHOT},
};

} // namespace

const AcceleratorResource mainAccelerators = {ACCELERATORS_MAIN, ENTRIES};
