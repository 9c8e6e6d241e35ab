#include "resources/program_resources.h"
#include "resources/resource_ids.h"

namespace {

// Escape sends a command that nothing handles, so its key-down never reaches the window.
constexpr ACCEL ENTRIES[] = {{FVIRTKEY | FNOINVERT, VK_ESCAPE, COMMAND_ESCAPE}};

} // namespace

const AcceleratorResource mainAccelerators = {ACCELERATORS_MAIN, ENTRIES};
