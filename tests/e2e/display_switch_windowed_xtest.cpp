// Alt+Enter in the windowed program: to full screen and back.
#include "tests/e2e/display_switch_cases.h"
