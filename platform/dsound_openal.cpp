// DirectSound on OpenAL Soft: the default output device stands for the sound card, a static
// buffer is an AL buffer played by its own source.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/dsound.h"
#include "platform/dsound_internal.h"
#include "platform/sample_format.h"
#include "platform/sound_mix.h"

namespace {

// DirectSound's limits for a secondary buffer.
constexpr DWORD SMALLEST_BUFFER_BYTES = 4;
// Far below INT32_MAX, so byte counts and frame offsets within a buffer stay positive when cast to
// ALsizei or ALint.
constexpr DWORD LARGEST_BUFFER_BYTES = 0x0FFFFFFF;
constexpr DWORD LOWEST_RATE = 100;
constexpr DWORD HIGHEST_RATE = 200000;

// A device name no OpenAL backend offers: opening it fails as with no sound card at all.
constexpr const char* MISSING_DEVICE = "no such audio device";

// Read only when the sound card is opened; the mix into memory opens its device regardless.
bool deviceOpenFails = false;
// Set before the first attempt to open and not cleared again, so a failed open counts as well.
bool deviceRequested = false;
// Raised in the constructors of AudioOutput and SecondaryBuffer and lowered in their destructors;
// primary buffers are not counted.
testing_sound::HeldSound held;

// The mix into memory: its rate (0: the sound card is used), the library's entry points and
// the device open for it.
struct MemoryMix {
    unsigned rate = 0;
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    // Borrowed from the AudioOutput that owns it: set once its context exists, cleared when that
    // output closes.
    ALCdevice* device = nullptr;
};
MemoryMix memoryMix;

ALCdevice* openDevice() {
    if (!memoryMix.rate)
        return alcOpenDevice(deviceOpenFails ? MISSING_DEVICE : nullptr);
    // mixIntoMemory sets the rate only after it has found both entry points, so open can be called
    // here.
    return memoryMix.open(nullptr);
}

ALCcontext* createContext(ALCdevice* device) {
    if (!memoryMix.rate)
        return alcCreateContext(device, nullptr);
    // A loopback device has no hardware format to fall back on, so all three must be given. Stereo
    // shorts are also what sound_mix::render promises its caller.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 (ALCint)memoryMix.rate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    // Recorded only with a context in place, because render takes a non-null device as ready to
    // mix.
    if (context)
        memoryMix.device = device;
    return context;
}

bool isPlayablePcm(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM)
        return false;
    if (format.nChannels != 1 && format.nChannels != 2)
        return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16)
        return false;
    if (format.nSamplesPerSec < LOWEST_RATE || format.nSamplesPerSec > HIGHEST_RATE)
        return false;
    // The derived fields must agree with the basic ones: 16-bit stereo at 22050 Hz needs a block
    // of 2 * 16 / 8 = 4 bytes and 88200 bytes per second.
    return format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

// sampleLayoutOf judges the sample format and fills layout; only the rate is checked here. The
// layout is meant for use only when this returns true.
bool isPlayableSecondary(const WAVEFORMATEX& format, SampleLayout* layout) {
    return sampleLayoutOf(format, layout) && format.nSamplesPerSec >= LOWEST_RATE &&
           format.nSamplesPerSec <= HIGHEST_RATE;
}

// OpenAL Soft's buffer storage that the layer writes into directly, where the library has it:
// a converted sound then needs no copy besides the buffer's own samples.
struct MappedStorage {
    using Store = void(AL_APIENTRY*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, ALuint);
    using Map = void*(AL_APIENTRY*)(ALuint, ALsizei, ALsizei, ALuint);
    using Unmap = void(AL_APIENTRY*)(ALuint);
    Store store = nullptr;
    Map map = nullptr;
    Unmap unmap = nullptr;
    ALuint writeBit = 0;

    // Asks the current context, so the caller must have made one current; SecondaryBuffer's
    // constructor does so just before.
    static MappedStorage find() {
        MappedStorage found;
        if (!alIsExtensionPresent("AL_SOFT_map_buffer") &&
            !alIsExtensionPresent("AL_SOFTX_map_buffer"))
            return found;
        found.store = (Store)alGetProcAddress("alBufferStorageSOFT");
        found.map = (Map)alGetProcAddress("alMapBufferSOFT");
        found.unmap = (Unmap)alGetProcAddress("alUnmapBufferSOFT");
        found.writeBit = (ALuint)alGetEnumValue("AL_MAP_WRITE_BIT_SOFT");
        // A name the library does not know leaves an AL error behind, which the check after
        // alGenSources would otherwise take for its own.
        alGetError();
        // All or nothing: storeConverted tests store alone and then relies on the other three.
        if (!found.store || !found.map || !found.unmap || !found.writeBit)
            found = {};
        return found;
    }
};

// The opened device with its one context, shared by the DirectSound object and its buffers,
// so that buffers released after the DirectSound object still find their device.
class AudioOutput {
  public:
    static std::shared_ptr<AudioOutput> open() {
        deviceRequested = true;
        ALCdevice* device = openDevice();
        if (!device)
            return nullptr;
        ALCcontext* context = createContext(device);
        if (!context) {
            alcCloseDevice(device);
            return nullptr;
        }
        // When the allocation gives null, no constructor has run and no destructor will, so the
        // context and device are closed by hand below.
        auto output = std::shared_ptr<AudioOutput>(new (std::nothrow) AudioOutput(device, context));
        if (!output) {
            alcDestroyContext(context);
            alcCloseDevice(device);
        }
        return output;
    }

    // The order matters: the context stops being current before it is destroyed, and it is
    // destroyed before the device closes, since a device that still has contexts cannot be closed.
    // Another output's current context is left alone.
    ~AudioOutput() {
        --held.devices;
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        if (memoryMix.device == device)
            memoryMix.device = nullptr;
        alcCloseDevice(device);
    }

    // AL calls act on the current context; more than one device may be open.
    void makeCurrent() {
        if (alcGetCurrentContext() != context)
            alcMakeContextCurrent(context);
        // Drops any error left by earlier calls, so that the next alGetError tells only of what
        // follows makeCurrent.
        alGetError();
    }

    // Resets the device to mix at rate; its sources and buffers are kept.
    bool setMixingRate(DWORD rate) {
        ALCint current = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &current);
        if ((DWORD)current == rate || memoryMix.device == device)
            return true; // the mix into memory keeps its rate; OpenAL resamples every source
        auto reset = (LPALCRESETDEVICESOFT)alcGetProcAddress(device, "alcResetDeviceSOFT");
        if (!reset)
            return true; // the device keeps its rate; OpenAL resamples every source
        const ALCint attributes[] = {ALC_FREQUENCY, (ALCint)rate, 0};
        return reset(device, attributes) == ALC_TRUE;
    }

    // Zero until SetCooperativeLevel. It is kept here rather than in the DirectSound object so
    // that primary buffers already made see a later change.
    DWORD cooperativeLevel = 0;

  private:
    AudioOutput(ALCdevice* device, ALCcontext* context) : device(device), context(context) {
        ++held.devices;
        makeCurrent();
    }

    ALCdevice* device;
    ALCcontext* context;
};

// Hundredths of a decibel as an amplitude factor; the lowest volume is silence.
float gainOfVolume(LONG volume) {
    // For example 0 gives 1.0, -600 gives about 0.5 and -2000 gives 0.1. The formula alone would
    // leave a faint rest at the minimum, hence the separate case.
    return volume <= DSBVOLUME_MIN ? 0.0f : std::pow(10.0f, float(volume) / 2000.0f);
}

// An object starts with one reference, which belongs to whoever created it. The interface's
// destructor is virtual, so the delete in Release also runs the derived class's destructor.
template <class Interface> class RefCounted : public Interface {
  public:
    ULONG AddRef() override { return ++references; }
    ULONG Release() override {
        // Copied to a local because the member is gone once the object has deleted itself.
        ULONG left = --references;
        if (left == 0)
            delete this;
        return left;
    }

  private:
    ULONG references = 1;
};

// The primary buffer: its format is the mixing rate of the output, its volume the output's.
class PrimaryBuffer final : public RefCounted<IDirectSoundBuffer> {
  public:
    explicit PrimaryBuffer(std::shared_ptr<AudioOutput> output) : output(std::move(output)) {}

    HRESULT GetStatus(DWORD* status) override {
        if (!status)
            return DSERR_INVALIDPARAM;
        *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING; // the output mixes all the time
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!format)
            return DSERR_INVALIDPARAM;
        // Checked before the format, so without priority level even a bad format yields
        // DSERR_PRIOLEVELNEEDED.
        if (output->cooperativeLevel != DSSCL_PRIORITY)
            return DSERR_PRIOLEVELNEEDED;
        if (!isPlayablePcm(*format))
            return DSERR_BADFORMAT;
        output->makeCurrent();
        // Only the rate is passed on; channels and sample size are validated but do not change how
        // the device mixes.
        return output->setMixingRate(format->nSamplesPerSec) ? DS_OK : E_FAIL;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Stop() override { return DSERR_INVALIDCALL; }
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override {
        return DSERR_INVALIDCALL;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG volume) override {
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        output->makeCurrent();
        // Listener gain belongs to the whole context, so it multiplies with the source gain that
        // each secondary buffer sets for itself.
        alListenerf(AL_GAIN, gainOfVolume(volume));
        return DS_OK;
    }

  private:
    std::shared_ptr<AudioOutput> output;
};

// A secondary buffer. Its bytes live here from the first Lock on and reach the AL buffer at
// every Unlock. While stopped, the position to play from is kept here (a stopped AL source
// forgets it when its buffer is replaced); while playing, the source has it.
class SecondaryBuffer final : public RefCounted<IDirectSoundBuffer> {
  public:
    // On success the caller receives the object's first reference. On failure *buffer is not
    // written and keeps the null that CreateSoundBuffer stored.
    static HRESULT create(std::shared_ptr<AudioOutput> output, const WAVEFORMATEX& format,
                          const SampleLayout& layout, DWORD bytes, IDirectSoundBuffer** buffer) {
        auto* made = new (std::nothrow) SecondaryBuffer(std::move(output), format, layout, bytes);
        if (!made)
            return DSERR_OUTOFMEMORY;
        // The constructor cannot return an error, so it leaves an id at zero instead. Release then
        // drops the only reference, and the destructor skips ids that are zero.
        if (!made->source || !made->alBuffer) {
            made->Release();
            return DSERR_OUTOFMEMORY;
        }
        *buffer = made;
        return DS_OK;
    }

    DWORD playPosition() {
        if (!isPlaying())
            return startOffset;
        // AL counts frames of its own buffer, DirectSound bytes of the original format. Conversion
        // keeps the number of frames, so frame 500 of a sound with 2-byte frames is byte 1000
        // whatever size the converted frames have.
        ALint frame = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &frame);
        return (DWORD)frame * layout.frameBytes;
    }

    // The looping flag is reported only together with playing; a stopped buffer has status 0 even
    // if its last Play asked for a loop.
    HRESULT GetStatus(DWORD* status) override {
        if (!status)
            return DSERR_INVALIDPARAM;
        *status = isPlaying() ? DSBSTATUS_PLAYING | (looping ? DSBSTATUS_LOOPING : 0) : 0;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        output->makeCurrent();
        alSourcef(source, AL_GAIN, gainOfVolume(volume));
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (position >= bytes)
            return DSERR_INVALIDPARAM;
        // Rounded down to a whole frame: with 4-byte frames 1003 becomes 1000.
        position -= position % layout.frameBytes;
        if (!isPlaying()) {
            startOffset = position;
            return DS_OK;
        }
        // uploadedBytes can be less than bytes: of 10 bytes in 4-byte frames only 8 are uploaded,
        // so position 9 rounds to 8 and ends the sound.
        if (position < uploadedBytes)
            alSourcei(source, AL_SAMPLE_OFFSET, (ALint)(position / layout.frameBytes));
        else
            alSourceStop(source); // past the last whole frame: the sound has ended
        return alGetError() == AL_NO_ERROR ? DS_OK : E_FAIL;
    }

    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }

    // The first two arguments are ignored. On a buffer that is already playing, the call only
    // changes whether it loops and does not restart it.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (flags & ~DSBPLAY_LOOPING)
            return DSERR_INVALIDPARAM;
        looping = flags & DSBPLAY_LOOPING;
        output->makeCurrent();
        alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        if (isPlaying())
            return DS_OK;
        DWORD from = startOffset;
        // A sound that runs to its end leaves no position behind, so the next Play starts from the
        // beginning; Stop stores a new offset when it interrupts.
        startOffset = 0;
        // Also the case before the first Unlock, when uploadedBytes is still 0.
        if (from >= uploadedBytes)
            return DS_OK; // nothing to play from there: the sound is over at once
        // An offset given to a source that is not playing takes effect at the next alSourcePlay,
        // so it has to come first.
        alSourcei(source, AL_SAMPLE_OFFSET, (ALint)(from / layout.frameBytes));
        alSourcePlay(source);
        return alGetError() == AL_NO_ERROR ? DS_OK : E_FAIL;
    }

    HRESULT Stop() override {
        if (isPlaying()) {
            // Read before stopping, because a stopped source no longer reports where it was. If
            // the sound ends just after the check above, playPosition returns startOffset instead.
            startOffset = playPosition();
            alSourceStop(source);
        }
        return DS_OK;
    }

    // Hands out pointers into samples, in two parts when the range runs past the end and wraps to
    // the start. Nothing is heard of what is written there until Unlock uploads it.
    HRESULT Lock(DWORD offset, DWORD count, LPVOID* part1, DWORD* bytes1, LPVOID* part2,
                 DWORD* bytes2, DWORD flags) override {
        if (!part1 || !bytes1 || flags != 0 || offset >= bytes || count == 0 || count > bytes)
            return DSERR_INVALIDPARAM;
        // With 1000 bytes, offset 900 and count 300, the first part is 100 bytes and the second
        // 200 from the start. The subtraction cannot wrap, since offset is below bytes.
        DWORD first = count <= bytes - offset ? count : bytes - offset;
        if (first < count && (!part2 || !bytes2))
            return DSERR_INVALIDPARAM;
        // Allocated once, at the first Lock, and not resized later, so pointers from earlier locks
        // stay valid. Bytes that are not written play as silence.
        if (samples.empty()) {
            try {
                samples.resize(bytes, silence());
            } catch (const std::bad_alloc&) {
                return DSERR_OUTOFMEMORY;
            }
        }
        *part1 = samples.data() + offset;
        *bytes1 = first;
        // A range that does not wrap gives a null second part of 0 bytes, a pair that Unlock
        // accepts back.
        if (part2) {
            *part2 = first < count ? samples.data() : nullptr;
            if (bytes2)
                *bytes2 = count - first;
        }
        return DS_OK;
    }

    HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
        BYTE* start = samples.data();
        BYTE* first = static_cast<BYTE*>(part1);
        // Empty samples mean there was no Lock yet. The first part must start inside the buffer
        // and may not reach past its end.
        if (samples.empty() || first < start || first >= start + bytes ||
            bytes1 > (DWORD)(start + bytes - first))
            return DSERR_INVALIDPARAM;
        // A second part can only begin at the start of the buffer, as Lock hands it out; without
        // one its length must be 0.
        if (part2 ? part2 != start || bytes2 > bytes : bytes2 != 0)
            return DSERR_INVALIDPARAM;
        // The byte counts serve only for checking: the whole buffer is uploaded, however little
        // was locked.
        return upload() ? DS_OK : E_FAIL;
    }

  private:
    SecondaryBuffer(std::shared_ptr<AudioOutput> output, const WAVEFORMATEX& format,
                    const SampleLayout& layout, DWORD bytes)
        : output(std::move(output)), rate(format.nSamplesPerSec), layout(layout), bytes(bytes) {
        // Comes before anything that can fail, because the destructor lowers the count even for a
        // half-made buffer.
        ++held.buffers;
        // The member, not the parameter of the same name, which has been moved from.
        this->output->makeCurrent();
        storage = MappedStorage::find();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
            return;
        }
        alGenBuffers(1, &alBuffer);
        if (alGetError() != AL_NO_ERROR) {
            alBuffer = 0;
            return;
        }
        // Played as DirectSound plays it: at the listener, not placed or attenuated.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }

    // The source goes before the AL buffer, because AL refuses to delete a buffer still attached
    // to a source. The output member is released only after this body, so the context is still
    // there.
    ~SecondaryBuffer() override {
        --held.buffers;
        output->makeCurrent();
        if (source) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (alBuffer)
            alDeleteBuffers(1, &alBuffer);
    }

    // Also makes this output's context current and clears the AL error, which playPosition,
    // SetCurrentPosition, Stop and upload rely on for the AL calls they make next. A source that
    // has played to its end counts as stopped.
    bool isPlaying() {
        output->makeCurrent();
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Unsigned 8-bit samples rest at the middle of their range, 128; a zero there would be the
    // lowest extreme.
    BYTE silence() const { return layout.type == SampleType::UNSIGNED_8 ? 0x80 : 0x00; }

    // The AL buffer takes whole frames only; a playing source goes on from where it was.
    bool upload() {
        bool wasPlaying = isPlaying();
        // Taken before the source stops and loses its position. For a stopped buffer startOffset
        // already holds it and is left untouched.
        DWORD resumeAt = wasPlaying ? playPosition() : 0;
        alSourceStop(source);
        // AL rejects new data for a buffer that is attached to a source, so it is detached first
        // and attached again once filled.
        alSourcei(source, AL_BUFFER, 0);
        // Stays 0 if storing fails, so that a later Play finds nothing to start instead of running
        // a source without a buffer.
        uploadedBytes = 0;
        DWORD whole = bytes - bytes % layout.frameBytes;
        if (!(layout.playsAsItIs() ? storeAsItIs(whole)
                                   : storeConverted(whole / layout.frameBytes)))
            return false;
        alSourcei(source, AL_BUFFER, (ALint)alBuffer);
        uploadedBytes = whole;
        if (wasPlaying && resumeAt < uploadedBytes) {
            alSourcei(source, AL_SAMPLE_OFFSET, (ALint)(resumeAt / layout.frameBytes));
            alSourcePlay(source);
        }
        return alGetError() == AL_NO_ERROR;
    }

    bool storeAsItIs(DWORD whole) {
        // Only stereo formats are chosen here, so this relies on playsAsItIs holding for 8-bit and
        // 16-bit stereo alone.
        ALenum alFormat =
            layout.type == SampleType::UNSIGNED_8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
        alBufferData(alBuffer, alFormat, samples.data(), (ALsizei)whole, (ALsizei)rate);
        return alGetError() == AL_NO_ERROR;
    }

    // Converted straight into the AL buffer's storage where it can be mapped, else through a
    // copy that lives only for the upload.
    bool storeConverted(size_t frames) {
        ALenum alFormat = layout.convertsTo8Bit() ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
        // A stereo frame takes 2 bytes in 8 bits and 4 in 16, so 1000 frames become 2000 or 4000
        // bytes.
        size_t converted = frames * (layout.convertsTo8Bit() ? 2 : 4);
        // ALsizei is a signed 32-bit type; a larger size would turn negative in the casts below.
        if (converted > (size_t)INT32_MAX)
            return false;
        if (storage.store) {
            // Null data only reserves the storage; the write bit given here is what allows the
            // mapping that follows.
            storage.store(alBuffer, alFormat, nullptr, (ALsizei)converted, (ALsizei)rate,
                          storage.writeBit);
            void* mapped = alGetError() == AL_NO_ERROR
                               ? storage.map(alBuffer, 0, (ALsizei)converted, storage.writeBit)
                               : nullptr;
            if (mapped) {
                convertToStereo(samples.data(), frames, layout, static_cast<BYTE*>(mapped));
                // Must happen before upload attaches the buffer and plays it.
                storage.unmap(alBuffer);
                return alGetError() == AL_NO_ERROR;
            }
            // Clears the error of the failed storage or mapping, so that the copy below is judged
            // on its own calls.
            alGetError();
        }
        std::vector<BYTE> stereo;
        try {
            stereo.resize(converted);
        } catch (const std::bad_alloc&) {
            return false;
        }
        convertToStereo(samples.data(), frames, layout, stereo.data());
        alBufferData(alBuffer, alFormat, stereo.data(), (ALsizei)converted, (ALsizei)rate);
        return alGetError() == AL_NO_ERROR;
    }

    std::shared_ptr<AudioOutput> output;
    DWORD rate;
    SampleLayout layout;
    DWORD bytes;
    MappedStorage storage;
    ALuint source = 0;
    ALuint alBuffer = 0;
    // Either empty or exactly bytes long.
    std::vector<BYTE> samples;
    // Size of the whole frames now in the AL buffer: 0 before the first Unlock and after a failed
    // upload.
    DWORD uploadedBytes = 0;
    // In bytes and always on a frame boundary; Play consumes it and sets it back to 0.
    DWORD startOffset = 0;
    bool looping = false;
};

class DirectSoundObject final : public RefCounted<IDirectSound> {
  public:
    explicit DirectSoundObject(std::shared_ptr<AudioOutput> output) : output(std::move(output)) {}

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        if (!window || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY))
            return DSERR_INVALIDPARAM;
        output->cooperativeLevel = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              IUnknown* outer) override {
        if (!buffer)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // Aggregation, a description of another size and flags other than these two are refused.
        if (!desc || outer || desc->dwSize != sizeof(DSBUFFERDESC) ||
            (desc->dwFlags & ~(DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC)))
            return DSERR_INVALIDPARAM;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer is described without size or format; its format comes later through
            // SetFormat.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat)
                return DSERR_INVALIDPARAM;
            *buffer = new (std::nothrow) PrimaryBuffer(output);
            return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
        }
        if (!desc->lpwfxFormat)
            return DSERR_INVALIDPARAM;
        SampleLayout layout;
        // Judged before the size, so a description wrong in both reports DSERR_BADFORMAT.
        if (!isPlayableSecondary(*desc->lpwfxFormat, &layout))
            return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < SMALLEST_BUFFER_BYTES ||
            desc->dwBufferBytes > LARGEST_BUFFER_BYTES)
            return DSERR_INVALIDPARAM;
        return SecondaryBuffer::create(output, *desc->lpwfxFormat, layout, desc->dwBufferBytes,
                                       buffer);
    }

  private:
    std::shared_ptr<AudioOutput> output;
};

} // namespace

HRESULT WINAPI DirectSoundCreate(GUID* guid, IDirectSound** directSound, IUnknown* outer) {
    if (!directSound)
        return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    if (outer)
        return DSERR_INVALIDPARAM;
    if (guid)
        return DSERR_NODRIVER; // only the default device exists
    std::shared_ptr<AudioOutput> output = AudioOutput::open();
    if (!output)
        return DSERR_NODRIVER;
    *directSound = new (std::nothrow) DirectSoundObject(std::move(output));
    // If the allocation fails, the last reference to the output ends with this function, which
    // closes the device again.
    return *directSound ? DS_OK : DSERR_OUTOFMEMORY;
}

// Has to come before DirectSoundCreate, because the rate is looked at when a device is opened. The
// entry points are asked of the null device since none need be open yet.
bool sound_mix::mixIntoMemory(unsigned rate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return false;
    memoryMix.open =
        (LPALCLOOPBACKOPENDEVICESOFT)alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT");
    memoryMix.render = (LPALCRENDERSAMPLESSOFT)alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (!memoryMix.open || !memoryMix.render)
        return false;
    // Set last, as a nonzero rate is what switches openDevice and createContext over to the
    // loopback device.
    memoryMix.rate = rate;
    return true;
}

// Frames, not samples: out must have room for two values per frame, so 512 for 256 frames. A
// loopback device advances its sources only as it is rendered, so play positions move with these
// calls.
bool sound_mix::render(int16_t* out, unsigned frames) {
    if (!memoryMix.device)
        return false;
    memoryMix.render(memoryMix.device, out, (ALCsizei)frames);
    return true;
}

void setAudioDeviceOpenFails(bool fail) {
    deviceOpenFails = fail;
}

bool audioDeviceWasRequested() {
    return deviceRequested;
}

testing_sound::HeldSound heldSoundObjects() {
    return held;
}

bool soundBufferPosition(IDirectSoundBuffer* buffer, DWORD* position) {
    // Null and primary buffers both come out of the cast as null and give false.
    auto* secondary = dynamic_cast<SecondaryBuffer*>(buffer);
    if (!secondary || !position)
        return false;
    *position = secondary->playPosition();
    return true;
}
