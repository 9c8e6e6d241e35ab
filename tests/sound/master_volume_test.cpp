// The master volume: percent to hundredths of a decibel, put on the primary buffer of the
// DirectSound object started last, and never on one that has gone.
#include <gtest/gtest.h>

#include <vector>

#include "sound/master_volume.h"

namespace {

// One row of the table: a percentage and the volume expected for it, in hundredths of a decibel.
struct VolumeCase {
    int percent;
    LONG volume;
};

class VolumeOfPercent : public testing::TestWithParam<VolumeCase> {};

// The expected value is 2000 * log10(percent / 100): 50 gives 2000 * -0.30103, or -602 in whole
// hundredths, and 10 gives -2000. The logarithm has no value at 0 or below, so those rows expect
// DSBVOLUME_MIN, and 250 is held at 0, full volume.
TEST_P(VolumeOfPercent, IsTwentyTimesTheLogarithm) {
    EXPECT_EQ(volumeOfPercent(GetParam().percent), GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Table, VolumeOfPercent,
                         testing::Values(VolumeCase{100, 0}, VolumeCase{50, -602},
                                         VolumeCase{10, -2000}, VolumeCase{1, -4000},
                                         VolumeCase{0, DSBVOLUME_MIN},
                                         VolumeCase{-5, DSBVOLUME_MIN}, VolumeCase{250, 0}));

// A DirectSound object whose primary buffers record the volumes set on them.
struct VolumeLog : IDirectSound, IDirectSoundBuffer {
    std::vector<LONG> volumes;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
    // The object hands itself out as its own primary buffer. AddRef and Release count nothing, so
    // it can live on the test's stack.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              IUnknown*) override {
        if (!(desc->dwFlags & DSBCAPS_PRIMARYBUFFER))
            return DSERR_INVALIDPARAM;
        *buffer = this;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD*) override { return DS_OK; }
    HRESULT SetCurrentPosition(DWORD) override { return DS_OK; }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DS_OK; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return E_NOTIMPL; }
    HRESULT SetVolume(LONG volume) override {
        volumes.push_back(volume);
        return DS_OK;
    }
};

TEST(MasterVolume, ReachesTheOutputNowAndLaterButNotAfterItHasGone) {
    VolumeLog output;
    setMasterVolume(50);
    EXPECT_EQ(applyMasterVolume(static_cast<IDirectSound*>(&output)), DS_OK);
    // The output is known by now, so this change must reach it without another applyMasterVolume.
    setMasterVolume(10);
    forgetMasterVolumeOutput(static_cast<IDirectSound*>(&output));
    // A 0 would join the list if the forgotten output were still written to. The percentage itself
    // is kept all the same.
    setMasterVolume(100);
    EXPECT_EQ(output.volumes, (std::vector<LONG>{-602, -2000}));
    EXPECT_EQ(masterVolume(), 100);
}

} // namespace
