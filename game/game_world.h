// The one container of a match: camera, Playfield and overlays in object lists, the texture
// table, the sound table and the DirectSound object.
#pragma once

#include "platform/d3d.h"
#include "platform/dsound.h"
#include "scene/object_list.h"

class DuelCamera;

constexpr int SOUND_HIT_CRATE = 0;
constexpr int SOUND_EXPLOSION = 1;
constexpr int SOUND_SHOT = 2;
constexpr int SOUND_START = 3;
constexpr int SOUND_BRAKE = 4;
constexpr int SOUND_HIT = 5;

// Asked before a sound starts; false keeps it silent (the network match holds back the sounds
// of steps it simulates again). Null lets every sound play.
extern bool (*soundGate)(int sound);

constexpr int WORLD_TEXTURE_SLOTS = 15;
constexpr int WORLD_SOUND_SLOTS = 6;

class GameWorld {
  public:
    GameWorld() = default;
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;
    virtual ~GameWorld();

    void worldStart(HWND window);
    void loadTextures();
    void loadSounds();
    HRESULT playSound(int n);
    void releaseResources();
    void updateWorld(float time);
    void renderCamera(IDirect3DDevice7* device);
    void renderOverlays(IDirect3DDevice7* device);

    ObjectList playfieldList;
    ObjectList spareList;
    ObjectList cameraList;
    ObjectList overlayList;
    DuelCamera* camera = nullptr;
    IDirectDrawSurface7* textures[WORLD_TEXTURE_SLOTS] = {};
    IDirectSoundBuffer* sounds[WORLD_SOUND_SLOTS] = {};
    IDirectSound* directSound = nullptr;
    int textureCount = 0;
    IDirect3DDevice7* device = nullptr;
    HWND window = nullptr;
};
