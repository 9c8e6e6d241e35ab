#include "menu/menu_text.h"

// Czech is the game's own language; the catalogues of other languages come in under this.
const char* tr(const char* czech) {
    return czech;
}
