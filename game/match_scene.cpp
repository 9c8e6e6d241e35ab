// Placeholder until the match scene lands.
#include "game/match_scene.h"

SceneObject* dragCamera = nullptr;

HRESULT setupScene(IDirect3DDevice7*, HWND) {
    return 0;
}
HRESULT drawScene(IDirect3DDevice7*) {
    return 0;
}
void releaseScene(IDirect3DDevice7*) {}
