/*
 * Prepares the one match that tests share. Constructing the stage writes small generated pictures
 * and sounds and readies the recording device; only then does matchStage run setupScene, which
 * needs both. Afterwards tests advance the match with step and position tanks with placeTank, all
 * working on the same global game state.
 */
#include "tests/support/match_stage.h"

#include <cstring>

#include "app/app_state.h"
#include "game/match_rules.h"
#include "game/match_scene.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "tank/tank.h"

namespace {

const char* const DDS_FILES[] = {"Flare2.dds",    "Flare0.dds",    "MWheel1UL.dds",
                                 "MWheel1DL.dds", "MWheel1DR.dds", "MWheel1UR.dds",
                                 "MWheel1DM.dds", "MWheel1UM.dds"};
const char* const BMP_FILES[] = {"Paper1.bmp", "Box0.bmp",   "T12.bmp",   "Stat.bmp",
                                 "Stat2.bmp",  "DeadT1.bmp", "DeadT2.bmp"};
const char* const SOUND_FILES[] = {"SOUNDS\\ZVUK2.WAV", "SOUNDS\\VYBUCH.WAV",
                                   "SOUNDS\\ZVUK3.WAV", "SOUNDS\\ROZJEZD.WAV",
                                   "SOUNDS\\BRZDA.WAV", "SOUNDS\\ZASAH2.WAV"};

} // namespace

// The window handle is just a non-null number; no window is created for it.
MatchStage::MatchStage() : window(reinterpret_cast<HWND>(uintptr_t{0x1000})) {
    testing_win32::recordMessageBoxes(true);
    soundRecorded = testing_sound::recordOutputTo((directory.path() / "output.wav").string());
    for (const char* name : DDS_FILES)
        writeDds(name, 16, 16, 0x80FF8000);
    for (const char* name : BMP_FILES)
        writeBmp(name, 32, 32, 0x808080);
    // These two widths differ from each other and from the 16 and 32 used above, so a texture's
    // width tells which picture it came from.
    writeBmp("T04.bmp", TANK1_PICTURE_WIDTH, 16, 0x406080);
    writeBmp("floor3.bmp", GROUND_PICTURE_WIDTH, 16, 0x204020);
    for (const char* name : SOUND_FILES)
        writeWave(name);
    device.renderTarget = &directDraw.renderTarget;
    device.textureFormats = {FORMAT_A8R8G8B8, FORMAT_R5G6B5};
}

// The body runs before the members are destroyed, so the device and its surfaces still exist while
// the scene lets go of them.
MatchStage::~MatchStage() {
    releaseScene(&device);
}

void MatchStage::step() {
    GameClock += 25;
    // The clock counts milliseconds and the update takes seconds: 25 becomes 0.025.
    updateMatch(&device, GameClock * 0.001f);
}

void MatchStage::releaseAllKeys() {
    std::memset(KeyTable, 0, sizeof KeyTable);
    rightButtonDown = 0;
}

// Motion is ended and the parent cleared before the pose is set, so the pose stands on its own;
// the local transform is rebuilt before the world one.
void placeTank(Tank& tank, float x, float z, float heading) {
    tank.stop();
    tank.endTurn();
    tank.parent = nullptr;
    tank.setPose(x, 0, z, 0, 0, heading);
    tank.rebuildLocal();
    tank.rebuildWorld();
    // A standing tank's update leaves its parts alone unless they are marked for rebuilding.
    for (int i = 0; i < tank.partCount(); ++i)
        tank.part(i)->worldDirty = 1;
    // A zero time step lets the marked parts rebuild without moving the tank on.
    tank.update(0);
}

MatchStage& matchStage() {
    static MatchStage stage;
    static bool setUp = false;
    if (!setUp) {
        // Set before the call, so a nested matchStage() would return the stage instead of starting
        // the set-up again.
        setUp = true;
        setupScene(&stage.device, stage.window);
    }
    return stage;
}
