// Inside the layer: whether the kit has been started.
#pragma once

bool d3dxStarted();
