/*
 * Creates the objects of a match, then updates and draws them through their lists. worldStart has
 * to come before renderCamera, which uses camera without a null test. Textures and sounds have a
 * shorter life than the objects: releaseResources drops them while camera, playfield and overlays
 * stay in their lists.
 */
#include "game/game_world.h"

#include "game/sprite_overlay.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "sound/wave_sound.h"

namespace {

constexpr int TAG_PLAYFIELD = 3;
constexpr int TAG_CAMERA = 4;
constexpr int TAG_OVERLAY = 5;

} // namespace

GameWorld::~GameWorld() = default;

void GameWorld::worldStart(HWND startWindow) {
    window = startWindow;
    loadSounds();

    camera = new DuelCamera;
    // Stored as the type updateWorld casts it back to.
    cameraList.add(static_cast<SceneObject*>(camera), TAG_CAMERA);

    auto* playfield = new Playfield;
    playfield->gameWorld = this;
    camera->playfield = playfield;
    playfieldList.add(playfield, TAG_PLAYFIELD);

    auto* panel = new ControlPanel;
    panel->attach(this);
    overlayList.add(static_cast<SpriteOverlay*>(panel), TAG_OVERLAY);

    for (ObjectListNode* node = overlayList.head; node; node = node->next)
        static_cast<SpriteOverlay*>(node->object)->attach(this);
}

// Slots are set to null as they are released, so a second call finds nothing to release. Texture
// slots from textureCount up are not visited.
void GameWorld::releaseResources() {
    for (int slot = 0; slot < textureCount; ++slot) {
        if (textures[slot]) {
            textures[slot]->Release();
            textures[slot] = nullptr;
        }
    }
    // The sound buffers go before the DirectSound object they belong to.
    for (IDirectSoundBuffer*& sound : sounds) {
        if (sound)
            sound->Release();
        sound = nullptr;
    }
    if (directSound)
        stopSound(&directSound);
    directSound = nullptr;
}

// The order is fixed: the camera updates before the playfield, and the overlays come last.
void GameWorld::updateWorld(float time) {
    for (ObjectListNode* node = cameraList.head; node; node = node->next)
        static_cast<SceneObject*>(node->object)->update(time);
    for (ObjectListNode* node = playfieldList.head; node; node = node->next)
        static_cast<Playfield*>(node->object)->update(time);
    for (ObjectListNode* node = overlayList.head; node; node = node->next)
        static_cast<SpriteOverlay*>(node->object)->update(time);
}

void GameWorld::renderCamera(IDirect3DDevice7* renderDevice) {
    camera->render(renderDevice);
}

void GameWorld::renderOverlays(IDirect3DDevice7* renderDevice) {
    for (ObjectListNode* node = overlayList.head; node; node = node->next)
        static_cast<SpriteOverlay*>(node->object)->render(renderDevice);
}
