// Alt+Enter in the full-screen program: to a window and back.
#include "tests/e2e/display_switch_cases.h"
