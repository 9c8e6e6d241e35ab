/*
 * Pairs the run-directory names with functions that produce the files' bytes. The entries are
 * lambdas without captures, which is what lets them convert to the plain function pointer in
 * AssetFile, so pictures shared between entries live in function-local statics instead. Building
 * the table paints and synthesises nothing; that work happens when a caller runs an entry's make.
 * Entries can run in any order, because a shared picture is painted by whichever entry asks for it
 * first.
 */
#include "asset_files.h"

#include "bmp_file.h"
#include "dds_file.h"
#include "pictures.h"
#include "sounds.h"
#include "tank_atlas.h"
#include "wav_file.h"

namespace {

// The control panel's pieces: 128 by 128 each, upper and lower row, left to right.
Bytes panelPiece(int column, int row) {
    // Kept after the first call, so the six MWheel1 entries cut their pieces from one painting.
    static const Image panel = paintControlPanel();
    // Column runs from 0 to 2 and row from 0 to 1, which covers the 384 by 256 panel exactly:
    // piece (2, 1) starts at pixel (256, 128).
    return encodeDds(panel.crop(column * 128, row * 128, 128, 128));
}

// Each tank's atlas is painted once: its wreck is made from it.
const Image& firstAtlas() {
    static const Image atlas = paintTankAtlas(firstTankLivery());
    return atlas;
}

const Image& secondAtlas() {
    static const Image atlas = paintTankAtlas(secondTankLivery());
    return atlas;
}

} // namespace

const std::vector<AssetFile>& assetFiles() {
    static const std::vector<AssetFile> files = {
        {"T04.bmp", [] { return encodeBmp(firstAtlas()); }},
        {"T12.bmp", [] { return encodeBmp(secondAtlas()); }},
        {"DeadT1.bmp", [] { return encodeBmp(wreckTankAtlas(firstAtlas(), 17)); }},
        {"DeadT2.bmp", [] { return encodeBmp(wreckTankAtlas(secondAtlas(), 29)); }},
        {"Box0.bmp", [] { return encodeBmp(paintCrate()); }},
        {"floor3.bmp", [] { return encodeBmp(paintFloor()); }},
        {"Paper1.bmp", [] { return encodeBmp(paintPaper()); }},
        {"Stat.bmp", [] { return encodeBmp(paintHealthGauge()); }},
        {"Stat2.bmp", [] { return encodeBmp(paintFixedGauge()); }},
        {"Flare2.dds", [] { return encodeDds(paintSmokeFlare()); }},
        {"Flare0.dds", [] { return encodeDds(paintStarFlare()); }},
        {"MWheel1UL.dds", [] { return panelPiece(0, 0); }},
        {"MWheel1UM.dds", [] { return panelPiece(1, 0); }},
        {"MWheel1UR.dds", [] { return panelPiece(2, 0); }},
        {"MWheel1DL.dds", [] { return panelPiece(0, 1); }},
        {"MWheel1DM.dds", [] { return panelPiece(1, 1); }},
        {"MWheel1DR.dds", [] { return panelPiece(2, 1); }},
        {"SOUNDS/ZVUK2.WAV", [] { return encodeWav(crateKnock()); }},
        {"SOUNDS/VYBUCH.WAV", [] { return encodeWav(tankExplosion()); }},
        {"SOUNDS/ZVUK3.WAV", [] { return encodeWav(cannonShot()); }},
        {"SOUNDS/ROZJEZD.WAV", [] { return encodeWav(enginePullAway()); }},
        {"SOUNDS/BRZDA.WAV", [] { return encodeWav(trackBrake()); }},
        {"SOUNDS/ZASAH2.WAV", [] { return encodeWav(armourClang()); }},
    };
    return files;
}
