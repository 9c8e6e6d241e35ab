// Placeholder until the statistics overlay lands.
#include "app/statistics.h"

HRESULT drawStatistics() {
    return E_FAIL;
}
