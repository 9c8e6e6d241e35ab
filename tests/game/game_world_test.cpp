// The world container: which file goes into which texture slot, the box of a failed panel
// load, the size the first DDS file decides, reloading, the sound start and playSound.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/game_world.h"
#include "game/sprite_overlay.h"
#include "platform/testing_sound.h"
#include "platform/testing_win32.h"
#include "playfield/playfield.h"
#include "scene/camera.h"
#include "tests/support/fake_direct_draw.h"
#include "tests/support/recording_device.h"
#include "tests/support/test_files.h"

namespace {

// Loads textures and sounds from files the tests write into a temporary working directory and
// checks which slot each ends up in, who holds the references and which message boxes appear. The
// fixture links a fake DirectDraw to a recording device and gives that device to the world; a test
// writes files, calls a load, and inspects slots, surfaces and boxes. The playSound tests need no
// files and put scripted buffers straight into the slots. The output path is made absolute during
// static initialisation, before a test can change the working directory.
const std::string SOUND_OUTPUT = std::filesystem::absolute("game_world_sound.wav").string();

class RecordedSound : public testing::Environment {
    // An environment's SetUp runs before the first test, so the output is already redirected when
    // a test first opens the audio device.
    void SetUp() override { ASSERT_TRUE(testing_sound::recordOutputTo(SOUND_OUTPUT)); }
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. Googletest owns the environment and deletes it.
const testing::Environment* const recordedSound =
    testing::AddGlobalTestEnvironment(new RecordedSound);

HWND soundWindow() {
    // A made-up, non-null handle; no window is created for it. The NoWindow case below covers the
    // null one.
    return reinterpret_cast<HWND>(uintptr_t{0x1000});
}

struct TextureFile {
    int slot;
    const char* name;
    // Picks both the writer of the file and the check after loading: colour for DDS, size for BMP.
    bool dds;
};

// Sized by the world's own slot count: one entry too many does not compile, and one too few would
// leave a null name for the loops below to turn into a string.
const TextureFile TEXTURE_FILES[WORLD_TEXTURE_SLOTS] = {
    {0, "Flare2.dds", true},    {1, "Flare0.dds", true},    {2, "Paper1.bmp", false},
    {3, "Box0.bmp", false},     {4, "MWheel1UL.dds", true}, {5, "MWheel1DL.dds", true},
    {6, "MWheel1DR.dds", true}, {7, "MWheel1UR.dds", true}, {8, "MWheel1DM.dds", true},
    {9, "MWheel1UM.dds", true}, {10, "T12.bmp", false},     {11, "Stat.bmp", false},
    {12, "Stat2.bmp", false},   {13, "DeadT1.bmp", false},  {14, "DeadT2.bmp", false},
};

const char* const SOUND_FILES[WORLD_SOUND_SLOTS] = {
    "SOUNDS\\ZVUK2.WAV",   "SOUNDS\\VYBUCH.WAV", "SOUNDS\\ZVUK3.WAV",
    "SOUNDS\\ROZJEZD.WAV", "SOUNDS\\BRZDA.WAV",  "SOUNDS\\ZASAH2.WAV",
};

// What tells the files apart once loaded: each DDS file has a colour of its own (their sizes
// follow the first one loaded), each BMP file a size of its own.
uint32_t ddsColour(int slot) {
    // Slot 0 gives 0xFF100F07 and slot 1 gives 0xFF201E0E. Even slot 14 gives 0xFFF0E169, so no
    // channel overflows into the next and the alpha stays opaque.
    return 0xFF000000u | uint32_t(slot + 1) * 0x00100F07u;
}
int bmpWidth(int slot) {
    // With bmpHeight, slot 2 is 12 by 7 and slot 14 is 24 by 31, so a file loaded into the wrong
    // slot shows up in both dimensions.
    return 10 + slot;
}
int bmpHeight(int slot) {
    return 3 + 2 * slot;
}
int ddsSide(int slot) {
    // The two flares and the panel pieces differ in side, so the size of the later surfaces tells
    // which file decided it.
    return slot == 0 ? 4 : slot == 1 ? 8 : 16;
}

class WorldTest : public testing::Test {
  protected:
    WorldTest() {
        testing_win32::recordMessageBoxes(true);
        device.renderTarget = &directDraw.renderTarget;
        // One 32 bit and one 16 bit format are offered: DDS surfaces are read back as 32 bit
        // pixels, while BMP surfaces are expected to have 16 bits.
        device.textureFormats = {FORMAT_A8R8G8B8, FORMAT_R5G6B5};
        world.device = &device;
    }
    // The recording is global, so it is switched off again for tests outside this fixture.
    ~WorldTest() override { testing_win32::recordMessageBoxes(false); }

    void writeTextures(const std::set<std::string>& missing = {}) {
        for (const TextureFile& file : TEXTURE_FILES) {
            // A skipped file is simply never written, which is how the tests make it missing. The
            // default empty set writes all fifteen.
            if (missing.count(file.name))
                continue;
            if (file.dds)
                writeDds(file.name, ddsSide(file.slot), ddsSide(file.slot), ddsColour(file.slot));
            else
                writeBmp(file.name, bmpWidth(file.slot), bmpHeight(file.slot), 0x808080);
        }
    }

    static void writeSounds() {
        for (const char* name : SOUND_FILES)
            writeWave(name);
    }

    // The downcast holds because the textures in these tests are created by the fake DirectDraw.
    // An empty slot stays null.
    FakeSurface* surfaceIn(int slot) { return static_cast<FakeSurface*>(world.textures[slot]); }

    std::vector<testing_win32::MessageBoxRecord> boxesSince(size_t before) {
        // The records are kept across tests, so a test notes the count first and looks only at
        // what came later: with 3 boxes before and 4 now, the result is the one at index 3.
        const auto& all = testing_win32::recordedMessageBoxes();
        return {all.begin() + long(before), all.end()};
    }

    // Members are destroyed in reverse order: the world goes first, while its device and
    // DirectDraw still exist, and the directory goes last.
    TemporaryWorkingDirectory directory;
    FakeDirectDraw directDraw;
    RecordingDevice device;
    GameWorld world;
};

// Every file in its slot; a missing file leaves its slot empty, and only the last of the DDS
// files, the upper middle of the panel, is reported.
class MissingTexture : public WorldTest, public testing::WithParamInterface<std::string> {};

TEST_P(MissingTexture, LeavesItsSlotEmptyAndOnlyThePanelsLastPieceIsReported) {
    const std::string missing = GetParam();
    writeTextures({missing});
    size_t before = testing_win32::recordedMessageBoxes().size();

    world.loadTextures();

    // The count covers all the slots, including the one left empty by a missing file.
    EXPECT_EQ(world.textureCount, 15);
    for (const TextureFile& file : TEXTURE_FILES) {
        SCOPED_TRACE(file.name);
        FakeSurface* surface = surfaceIn(file.slot);
        if (missing == file.name) {
            EXPECT_EQ(surface, nullptr);
            continue;
        }
        ASSERT_NE(surface, nullptr);
        if (file.dds) {
            // The size cannot identify a DDS file here, since it follows the first one loaded.
            EXPECT_EQ(surface->pixel32(0, 0), ddsColour(file.slot));
        } else {
            EXPECT_EQ(surface->desc.dwWidth, DWORD(bmpWidth(file.slot)));
            EXPECT_EQ(surface->desc.dwHeight, DWORD(bmpHeight(file.slot)));
            EXPECT_EQ(surface->desc.ddpfPixelFormat.dwRGBBitCount, 16u);
        }
    }
    auto boxes = boxesSince(before);
    if (missing == "MWheel1UM.dds") {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Cuold not load texture");
        // The escape ends before the k, which is not a hexadecimal digit, so the caption is six
        // bytes long. Text and caption are compared byte for byte.
        EXPECT_EQ(boxes[0].caption, "Korf\xedk");
        EXPECT_EQ(boxes[0].type, MB_OK);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

std::vector<std::string> missingCases() {
    // No file has this name, so this case writes everything and expects fifteen full slots and no
    // box.
    std::vector<std::string> cases = {"none"};
    for (const TextureFile& file : TEXTURE_FILES)
        cases.push_back(file.name);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingTexture, testing::ValuesIn(missingCases()),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Googletest allows only letters, digits and underscores in these
                             // names, so Flare2.dds becomes Flare2_dds.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// The first DDS file that loads decides the size of those after it: the flare, or with it
// missing the other flare, or with both missing the panel's own first piece.
struct PanelSizeCase {
    std::set<std::string> missing;
    // Expected width and height of the DDS surfaces, whatever the size in their own files.
    DWORD side;
};

class PanelSize : public WorldTest, public testing::WithParamInterface<PanelSizeCase> {};

TEST_P(PanelSize, FollowsTheFirstDdsFileThatLoads) {
    writeTextures(GetParam().missing);
    world.loadTextures();
    // Slot 0 is left out because it either sets the size itself or is missing. Slots 2 and 3 hold
    // BMP files, which keep their own sizes.
    for (int slot = 1; slot <= 9; ++slot) {
        if (slot == 2 || slot == 3 || !world.textures[slot])
            continue;
        SCOPED_TRACE(slot);
        EXPECT_EQ(surfaceIn(slot)->desc.dwWidth, GetParam().side);
        EXPECT_EQ(surfaceIn(slot)->desc.dwHeight, GetParam().side);
        EXPECT_EQ(surfaceIn(slot)->pixel32(0, 0), ddsColour(slot));
    }
}

// With only Flare2 missing, Flare0 loads first at 8 by 8 and the 16 by 16 panel pieces must come
// out at 8. With both missing, slot 4 loads first and the side is 16.
INSTANTIATE_TEST_SUITE_P(Flares, PanelSize,
                         testing::Values(PanelSizeCase{{}, 4}, PanelSizeCase{{"Flare2.dds"}, 8},
                                         PanelSizeCase{{"Flare2.dds", "Flare0.dds"}, 16}));

TEST_F(WorldTest, ASecondLoadReleasesEveryTextureAndLoadsItAgain) {
    writeTextures();
    world.loadTextures();
    ASSERT_EQ(directDraw.surfaces.size(), 15u);
    world.loadTextures();
    ASSERT_EQ(directDraw.surfaces.size(), 30u);
    // The fake keeps its surfaces listed after their last release, so the counts of the first load
    // can still be read.
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(directDraw.surfaces[i]->refCount(), 0u) << "first load, surface " << i;
    std::set<IDirectDrawSurface7*> second;
    for (int i = 15; i < 30; ++i) {
        EXPECT_EQ(directDraw.surfaces[i]->refCount(), 1u) << "second load, surface " << i;
        second.insert(directDraw.surfaces[i].get());
    }
    // Compared as sets, so the order of creation does not matter, but a surface in two slots or an
    // old one left behind would make them differ.
    EXPECT_EQ(std::set<IDirectDrawSurface7*>(std::begin(world.textures), std::end(world.textures)),
              second);

    world.releaseResources();
    for (int i = 15; i < 30; ++i)
        EXPECT_EQ(directDraw.surfaces[i]->refCount(), 0u) << "surface " << i;
    for (IDirectDrawSurface7* texture : world.textures)
        EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(directDraw.refCount(), 1u) << "every borrowed DirectDraw reference goes back";
}

TEST_F(WorldTest, ReleasingAndLoadingTheSoundsAgainReplacesAllSix) {
    writeSounds();
    world.window = soundWindow();
    world.loadSounds();
    ASSERT_NE(world.directSound, nullptr);
    IDirectSoundBuffer* first[WORLD_SOUND_SLOTS];
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n) {
        first[n] = world.sounds[n];
        ASSERT_NE(first[n], nullptr) << SOUND_FILES[n];
        // The extra reference keeps the buffer alive past the world's release. A result of 2 also
        // shows that the world held exactly one.
        EXPECT_EQ(first[n]->AddRef(), 2u);
    }

    world.releaseResources();
    EXPECT_EQ(world.directSound, nullptr);
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n) {
        EXPECT_EQ(world.sounds[n], nullptr);
        // Zero means the test's reference was the last one left.
        EXPECT_EQ(first[n]->Release(), 0u) << "the world let go of sound " << n;
    }

    world.loadSounds();
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n)
        EXPECT_NE(world.sounds[n], nullptr) << SOUND_FILES[n];
    // Balances the sound start of the second load, so the next test begins with the sound system
    // stopped.
    world.releaseResources();
}

// The sound start's result picks the box; the sounds are loaded whatever it was, and need
// a DirectSound object to load into.
struct SoundStartCase {
    const char* name;
    HWND window;
    bool noAudioDevice;
    bool comAlreadyStarted;
    const char* box; // null: no box
    bool soundsLoaded;
};

// Googletest finds this overload by the argument's type and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const SoundStartCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundStart : public WorldTest, public testing::WithParamInterface<SoundStartCase> {};

TEST_P(SoundStart, ShowsTheBoxOfItsResultAndLoadsTheSoundsIntoWhatItMade) {
    const SoundStartCase& c = GetParam();
    writeSounds();
    world.window = c.window;
    // Set before the load, because the audio device is opened while the sounds are being loaded.
    testing_sound::makeDeviceOpenFail(c.noAudioDevice);
    if (c.comAlreadyStarted)
        CoInitialize(nullptr);
    size_t before = testing_win32::recordedMessageBoxes().size();

    world.loadSounds();

    auto boxes = boxesSince(before);
    if (c.box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].caption, "dhgfdh");
        EXPECT_EQ(boxes[0].type, MB_OK);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
    // All six slots must agree with the flag, so a partly loaded set fails too.
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n)
        EXPECT_EQ(world.sounds[n] != nullptr, c.soundsLoaded) << SOUND_FILES[n];

    // Read before the release, which sets directSound to null.
    bool madeDirectSound = world.directSound != nullptr;
    world.releaseResources();
    // This switch is global as well; left on, it would make the following cases fail to open the
    // device.
    testing_sound::makeDeviceOpenFail(false);
    // Without a DirectSound object nothing stops the sound system again: balance it here so
    // that the next case starts afresh.
    if (!madeDirectSound && !c.comAlreadyStarted)
        CoUninitialize();
    // Pairs with the test's own CoInitialize above.
    if (c.comAlreadyStarted)
        CoUninitialize();
}

// The box and the loading are independent: without a window the box appears and the sounds still
// load, while without an audio device, or with COM already started, there is no box and no sound.
INSTANTIATE_TEST_SUITE_P(
    Results, SoundStart,
    testing::Values(SoundStartCase{"Started", soundWindow(), false, false, nullptr, true},
                    SoundStartCase{"NoWindow", nullptr, false, false, "ff", true},
                    SoundStartCase{"NoAudioDevice", soundWindow(), true, false, nullptr, false},
                    SoundStartCase{"AlreadyStarted", soundWindow(), false, true, nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound buffer that answers a chosen status and records what it is asked to do.
struct ScriptedBuffer : IDirectSoundBuffer {
    DWORD status = 0;
    std::vector<std::string> calls;

    // The buffers live on the stack and must not delete themselves, so the count is a constant and
    // nothing is freed.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetStatus(DWORD* out) override {
        calls.push_back("GetStatus");
        *out = status;
        return S_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        calls.push_back("SetCurrentPosition " + std::to_string(position));
        return S_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return E_NOTIMPL; }
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override {
        // The arguments are logged too, so the expected "Play 0 0 0" also checks that the flags
        // are zero, meaning the sound is played once and not looped.
        calls.push_back("Play " + std::to_string(reserved) + " " + std::to_string(priority) + " " +
                        std::to_string(flags));
        return S_OK;
    }
    HRESULT Stop() override { return S_OK; }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
    HRESULT SetVolume(LONG) override { return S_OK; }
};

struct PlayCase {
    DWORD status;
    std::vector<std::string> calls;
};

class PlaySound : public testing::TestWithParam<PlayCase> {};

// Only a sound that is exactly playing (not looping) is rewound before it plays again.
TEST_P(PlaySound, RewindsOnlyASoundThatIsPlaying) {
    GameWorld world;
    ScriptedBuffer buffers[WORLD_SOUND_SLOTS];
    // Every slot gets a buffer, so a call that went to the wrong sound would be recorded and
    // noticed.
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n) {
        buffers[n].status = GetParam().status;
        world.sounds[n] = &buffers[n];
    }
    world.playSound(SOUND_BRAKE);
    EXPECT_EQ(buffers[SOUND_BRAKE].calls, GetParam().calls);
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n) {
        if (n != SOUND_BRAKE) {
            EXPECT_TRUE(buffers[n].calls.empty()) << n;
        }
    }
    // The buffers are declared after the world and so destroyed before it; emptying the slots
    // keeps the world from being left with pointers to them.
    for (IDirectSoundBuffer*& sound : world.sounds)
        sound = nullptr;
}

// The third status contains the playing bit as well, so testing that bit alone would rewind a
// looping sound; the expected calls need a comparison of the whole value.
INSTANTIATE_TEST_SUITE_P(
    Statuses, PlaySound,
    testing::Values(PlayCase{0, {"GetStatus", "Play 0 0 0"}},
                    PlayCase{DSBSTATUS_PLAYING,
                             {"GetStatus", "SetCurrentPosition 0", "Play 0 0 0"}},
                    PlayCase{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING, {"GetStatus", "Play 0 0 0"}}));

TEST(PlaySoundSlots, AnEmptySlotStaysSilent) {
    GameWorld world;
    ScriptedBuffer others[WORLD_SOUND_SLOTS];
    for (int n = 0; n < WORLD_SOUND_SLOTS; ++n)
        world.sounds[n] = n == SOUND_SHOT ? nullptr : &others[n];
    world.playSound(SOUND_SHOT);
    for (const ScriptedBuffer& buffer : others)
        EXPECT_TRUE(buffer.calls.empty());
    for (IDirectSoundBuffer*& sound : world.sounds)
        sound = nullptr;
}

TEST_F(WorldTest, StartPutsCameraPlayfieldAndPanelInTheirListsWithTheirTags) {
    writeTextures();
    writeSounds();
    // Has to come before worldStart, because the panel is expected to have picked up the texture
    // of slot 4 by the time that returns. The sounds are loaded by worldStart itself.
    world.loadTextures();

    world.worldStart(soundWindow());

    EXPECT_EQ(world.window, soundWindow());
    for (IDirectSoundBuffer* sound : world.sounds)
        EXPECT_NE(sound, nullptr);
    EXPECT_EQ(world.spareList.head, nullptr);

    ASSERT_NE(world.cameraList.head, nullptr);
    // No second node: the start adds exactly one object to this list, and likewise to the two
    // below.
    EXPECT_EQ(world.cameraList.head->next, nullptr);
    EXPECT_EQ(world.cameraList.head->tag, 4);
    ASSERT_NE(world.camera, nullptr);
    // Compared as SceneObject pointers, since the conversion to a base class may change the
    // address.
    EXPECT_EQ(world.cameraList.head->object, static_cast<SceneObject*>(world.camera));

    ASSERT_NE(world.playfieldList.head, nullptr);
    EXPECT_EQ(world.playfieldList.head->next, nullptr);
    EXPECT_EQ(world.playfieldList.head->tag, 3);
    auto* playfield = static_cast<Playfield*>(world.playfieldList.head->object);
    EXPECT_EQ(playfield->gameWorld, &world);
    EXPECT_EQ(world.camera->playfield, playfield);

    ASSERT_NE(world.overlayList.head, nullptr);
    EXPECT_EQ(world.overlayList.head->next, nullptr);
    EXPECT_EQ(world.overlayList.head->tag, 5);
    // The node's object is first taken as a SpriteOverlay; the dynamic_cast then checks its real
    // type and gives null if it is not a ControlPanel.
    auto* panel =
        dynamic_cast<ControlPanel*>(static_cast<SpriteOverlay*>(world.overlayList.head->object));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->gameWorld, &world);
    EXPECT_EQ(panel->texture, world.textures[4]);
    EXPECT_EQ(panel->flags, VISIBLE);
    EXPECT_EQ(panel->x, 10);
    EXPECT_EQ(panel->y, 10);
    // With every file present the DDS surfaces are 4 by 4, so these 138 by 138 do not come from
    // the texture's size.
    EXPECT_EQ(panel->width, 138);
    EXPECT_EQ(panel->height, 138);

    // Lets go of the sounds that worldStart loaded and stops the sound system for the tests after
    // this one.
    world.releaseResources();
}

} // namespace
