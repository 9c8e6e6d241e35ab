// The program's resources, as the entry hands them to the platform layer.
#pragma once

#include "platform/win32_resources.h"

extern const IconResource tankIcon;
extern const AcceleratorResource mainAccelerators;
extern const ModuleResources programResources;
