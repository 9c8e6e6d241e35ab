/*
 * Lists the icon and the accelerator table by address and joins both lists in one object.
 */
#include "resources/program_resources.h"

namespace {

const IconResource* const ICONS[] = {&tankIcon};
const AcceleratorResource* const ACCELERATOR_TABLES[] = {&mainAccelerators};

} // namespace

const ModuleResources programResources = {ICONS, ACCELERATOR_TABLES};
