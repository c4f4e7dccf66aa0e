/*
 * Plays clips through SDL_mixer, whose channels are addressed here by voice id. Play gets a chunk
 * in the device's format from the cache or converts one, picks a channel and writes a new id into
 * its slot; later calls search the slots for that id and do nothing if it is gone. Mastering runs
 * separately on the audio thread, as a hook on the finished mix. OpenSdlAudio sets up the device
 * and returns a silent back end when it cannot.
 */
#include "platform/audio/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/NullAudio.h"
#include "platform/core/Log.h"

namespace fl {

namespace {

// Loops try this channel first, and one-shots never take it, so effects cannot cut off the music.
constexpr int kMusicChannel = 0;
constexpr size_t kChunkCacheLimit = 32;  // past this, chunks that are not sounding are let go

// The mixer's state is global to the process, so just one SdlAudio may exist at a time; its
// constructor sets this and its destructor clears it.
bool deviceOpen = false;

int ToMixVolume(float volume) {
    // Maps 0..1 onto the mixer's integer range of 0 to 128, so 0.5 becomes 64.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// What the device really runs at, which may differ from what was asked for; Convert and Master
// both work from it.
struct DeviceSpec {
    int rate = 44100;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
};

class SdlAudio final : public AudioBackend {
  public:
    SdlAudio(DeviceSpec device, int mixChannels)
        : device_(device), channels_(static_cast<size_t>(mixChannels)) {
        deviceOpen = true;
    }
    ~SdlAudio() override {
        // The hook goes first, so the audio thread stops calling into this object. Channels are
        // halted before their chunks are freed, and the device closes last.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [key, cached] : chunks_)
            Mix_FreeChunk(cached.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        deviceOpen = false;
    }

    std::string_view name() const override { return "sdl"; }

    VoiceId Play(const ClipHandle& clip, const VoiceSettings& settings) override {
        if (!clip || clip->frames() == 0) return 0;
        // Fetched before a channel is chosen, so a clip that cannot be converted does not cost
        // another voice its channel.
        Mix_Chunk* chunk = ChunkFor(clip, std::clamp(settings.pitch, kMinPitch, kMaxPitch));
        if (!chunk) return 0;
        const int channel = settings.loop ? LoopChannel() : OneShotChannel();
        // For a one-shot this means that every pool channel holds a loop; for a loop, that no
        // channel is free.
        if (channel < 0) return 0;
        // The channel may still carry an older one-shot. Halting it before the volume is set keeps
        // that sound from jumping to the new level.
        Mix_HaltChannel(channel);
        Mix_Volume(channel, ToMixVolume(settings.volume));
        if (Mix_PlayChannel(channel, chunk, settings.loop ? -1 : 0) < 0) {
            Log::Warning(std::string("Audio: cannot play \"") + clip->name + "\": " + Mix_GetError());
            return 0;
        }
        // A voice started during suspension is held at once, but its own paused flag stays false,
        // so the end of the suspension starts it.
        if (suspended_) Mix_Pause(channel);
        Channel& c = channels_[static_cast<size_t>(channel)];
        // Overwriting the slot retires the previous voice: its id no longer matches any channel
        // and reads as Stopped.
        c.voice = NewVoiceId();
        c.loop = settings.loop;
        c.paused = false;
        c.startOrder = ++startCount_;
        return c.voice;
    }

    void Stop(VoiceId voice) override {
        if (int c = ChannelOf(voice); c >= 0) {
            Mix_HaltChannel(c);
            channels_[static_cast<size_t>(c)].voice = 0;
        }
    }
    void SetPaused(VoiceId voice, bool paused) override {
        const int c = ChannelOf(voice);
        if (c < 0) return;
        // Recorded even while suspended; an UnPause made then takes effect when
        // SetSuspended(false) runs.
        channels_[static_cast<size_t>(c)].paused = paused;
        if (paused)
            Mix_Pause(c);
        else if (!suspended_)
            Mix_Resume(c);
    }
    void SetVolume(VoiceId voice, float volume) override {
        if (int c = ChannelOf(voice); c >= 0) Mix_Volume(c, ToMixVolume(volume));
    }
    VoiceState State(VoiceId voice) const override {
        // A finished voice leaves its id in the slot until the channel is reused, so the mixer has
        // to be asked as well.
        const int c = ChannelOf(voice);
        // A paused channel still counts as playing to the mixer.
        if (c < 0 || !Mix_Playing(c)) return VoiceState::Stopped;
        return channels_[static_cast<size_t>(c)].paused ? VoiceState::Paused : VoiceState::Playing;
    }
    void SetMasterVolume(float volume) override { Mix_MasterVolume(ToMixVolume(volume)); }
    void SetMastering(const Mastering& m) override {
        // Master reads these values on the audio thread; the lock keeps it from mixing a buffer
        // with only some of them changed.
        SDL_LockAudio();
        gain_ = static_cast<float>(std::pow(10.0, m.gainDb / 20.0));
        // A ceiling above 0 dB is treated as 0, so the limit is never beyond full scale.
        ceiling_ = static_cast<float>(std::pow(10.0, std::min(m.ceilingDb, 0.0f) / 20.0));
        // A per-frame smoothing factor: after releaseSeconds the limiter's distance from 1 has
        // shrunk to about 37 %. The 1 ms floor avoids a division by zero.
        release_ =
            1.0f - std::exp(-1.0f / (std::max(m.releaseSeconds, 1e-3f) * static_cast<float>(device_.rate)));
        const bool on = m != Mastering{};
        SDL_UnlockAudio();
        // Default settings remove the hook, so the mix then passes without this stage.
        Mix_SetPostMix(on ? &SdlAudio::Master : nullptr, on ? this : nullptr);
    }
    // Every channel is held; on return only those that their voice did not pause go on.
    void SetSuspended(bool suspended) override {
        suspended_ = suspended;
        for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
            if (suspended)
                Mix_Pause(c);
            else if (!channels_[static_cast<size_t>(c)].paused)
                Mix_Resume(c);
    }

  private:
    // The mixed stream, on the audio thread: the make-up gain, then the limiter. Each frame's gain is the
    // smaller of where it was heading back to 1 and what keeps this frame's louder side at the ceiling.
    static void Master(void* self, Uint8* stream, int bytes) {
        auto& a = *static_cast<SdlAudio*>(self);
        // The arithmetic below is for signed 16-bit samples; a stream in another format passes
        // unchanged.
        if (a.device_.format != AUDIO_S16SYS || a.device_.channels < 1) return;
        auto* s = reinterpret_cast<Sint16*>(stream);
        const size_t channels = static_cast<size_t>(a.device_.channels);
        const size_t frames = static_cast<size_t>(bytes) / (sizeof(Sint16) * channels);
        for (size_t f = 0; f < frames; ++f) {
            Sint16* frame = s + f * channels;
            // One peak over all channels gives one gain for the frame, so limiting does not shift
            // the stereo balance.
            float peak = 0.0f;
            for (size_t c = 0; c < channels; ++c)
                peak = std::max(peak, std::abs(static_cast<float>(frame[c])) / 32768.0f * a.gain_);
            a.limit_ += (1.0f - a.limit_) * a.release_;
            // The gain drops at once and recovers slowly. With a peak of 1.6 after make-up gain
            // and a ceiling of 0.8, the limiter goes to 0.5 and the frame comes out at exactly
            // 0.8.
            if (peak * a.limit_ > a.ceiling_) a.limit_ = a.ceiling_ / peak;
            const float g = a.gain_ * a.limit_;
            // Full scale rounds to 32768, one more than a 16-bit sample holds, so the clamp
            // prevents a wrap to a negative value.
            for (size_t c = 0; c < channels; ++c)
                frame[c] = static_cast<Sint16>(std::clamp(std::lround(frame[c] * g), -32768L, 32767L));
        }
    }

    // One slot per mixer channel, at the same index.
    struct Channel {
        VoiceId voice = 0;
        bool loop = false;
        bool paused = false;  // by its voice, as opposed to held while suspended
        uint64_t startOrder = 0;
    };
    struct CachedChunk {
        ClipHandle clip;  // keeps the key's address from being reused while cached
        // The chunk plays straight from this buffer, which therefore has to live as long as the
        // chunk does.
        std::vector<Uint8> data;
        Mix_Chunk* chunk = nullptr;
    };
    using ChunkKey = std::pair<const AudioClip*, int>;  // clip, pitch in thousandths

    bool Busy(int channel) const {
        return channels_[static_cast<size_t>(channel)].voice != 0 && Mix_Playing(channel);
    }
    int ChannelOf(VoiceId voice) const {
        // Unused slots hold 0, so without this test the null id would match one of them.
        if (voice == 0) return -1;
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].voice == voice) return static_cast<int>(c);
        return -1;
    }
    int FreePoolChannel() const {
        for (int c = kMusicChannel + 1; c < static_cast<int>(channels_.size()); ++c)
            if (!Busy(c)) return c;
        return -1;
    }
    // A second loop overflows into the pool but takes only a free channel there; loops do not
    // displace anything.
    int LoopChannel() const { return Busy(kMusicChannel) ? FreePoolChannel() : kMusicChannel; }
    int OneShotChannel() const {
        if (int c = FreePoolChannel(); c >= 0) return c;
        int oldest = -1;
        for (int c = kMusicChannel + 1; c < static_cast<int>(channels_.size()); ++c) {
            const Channel& ch = channels_[static_cast<size_t>(c)];
            // With the pool full, the one-shot that started first gives way. Loops are passed
            // over, however old.
            if (!ch.loop && (oldest < 0 || ch.startOrder < channels_[static_cast<size_t>(oldest)].startOrder))
                oldest = c;
        }
        return oldest;
    }

    Mix_Chunk* ChunkFor(const ClipHandle& clip, float pitch) {
        // Pitches 1.0 and 1.0004 both give key 1000 and share a chunk. Converting from the rounded
        // key makes the result independent of which was asked for first.
        const ChunkKey key{clip.get(), static_cast<int>(std::lround(pitch * 1000.0f))};
        if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
        // When every cached chunk is sounding nothing is evicted, and the cache grows past the
        // limit.
        if (chunks_.size() >= kChunkCacheLimit) EvictIdleChunks();
        CachedChunk cached{clip, Convert(*clip, key.second / 1000.0f), nullptr};
        // Failures are not cached, so the next Play of this clip tries again.
        if (cached.data.empty()) return nullptr;
        cached.chunk = Mix_QuickLoad_RAW(cached.data.data(), static_cast<Uint32>(cached.data.size()));
        if (!cached.chunk) {
            Log::Warning("Audio: cannot load \"" + clip->name + "\": " + Mix_GetError());
            return nullptr;
        }
        // The vector's buffer does not move when the entry is moved into the map.
        return chunks_.emplace(key, std::move(cached)).first->second.chunk;
    }

    void EvictIdleChunks() {
        // Freeing a chunk that is sounding would cut its voice off. Mix_Playing is tested too,
        // because a channel still reports its last chunk after finishing it.
        std::erase_if(chunks_, [this](const auto& entry) {
            for (int c = 0; c < static_cast<int>(channels_.size()); ++c)
                if (Mix_Playing(c) && Mix_GetChunk(c) == entry.second.chunk) return false;
            Mix_FreeChunk(entry.second.chunk);
            return true;
        });
    }

    // The clip in the device's format; played at `pitch` by claiming a rate of rate * pitch.
    std::vector<Uint8> Convert(const AudioClip& clip, float pitch) const {
        // Calling a 44100 Hz clip 66150 Hz at pitch 1.5 makes the conversion to 44100 produce two
        // thirds as many frames, so it plays faster and higher.
        const int sourceRate = std::max(1, static_cast<int>(std::lround(clip.sampleRate * pitch)));
        SDL_AudioCVT cvt;
        const int needed =
            SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels), sourceRate,
                              device_.format, static_cast<Uint8>(device_.channels), device_.rate);
        if (needed < 0) {
            Log::Warning("Audio: cannot convert \"" + clip.name + "\": " + SDL_GetError());
            return {};
        }
        const size_t bytes = clip.samples.size() * sizeof(float);
        // SDL converts in place, and intermediate stages can need len_mult times the input size.
        std::vector<Uint8> data(bytes * static_cast<size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(data.data(), clip.samples.data(), bytes);
        // Zero means that the clip already matches the device, so the copied samples serve as they
        // are.
        if (needed == 0) {
            data.resize(bytes);
            return data;
        }
        cvt.buf = data.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Warning("Audio: cannot convert \"" + clip.name + "\": " + SDL_GetError());
            return {};
        }
        // Cuts the work buffer down to the converted bytes; the rest would otherwise be played as
        // sound.
        data.resize(static_cast<size_t>(cvt.len_cvt));
        return data;
    }

    DeviceSpec device_;
    std::vector<Channel> channels_;
    uint64_t startCount_ = 0;
    bool suspended_ = false;
    std::map<ChunkKey, CachedChunk> chunks_;
    // The mastering stage's settings (changed under the audio lock) and the limiter's gain (audio thread).
    float gain_ = 1.0f, ceiling_ = 1.0f, release_ = 1.0f;
    float limit_ = 1.0f;
};

// Gives callers a usable back end whatever went wrong, so a missing device is logged rather than
// treated as an error.
std::unique_ptr<AudioBackend> FallBack(const std::string& why) {
    Log::Info("Audio: " + why + "; playing silently");
    return std::make_unique<NullAudio>();
}

}  // namespace

std::unique_ptr<AudioBackend> OpenSdlAudio(const SdlAudioSettings& settings) {
    if (deviceOpen) return FallBack("the audio device is already in use");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return FallBack(std::string("no audio device (") + SDL_GetError() + ")");
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
        // The message is taken before the subsystem shuts down, which could replace it.
        std::string why = std::string("cannot open the audio device (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return FallBack(why);
    }
    DeviceSpec device;
    Mix_QuerySpec(&device.rate, &device.format, &device.channels);
    // At least two, so that one-shots have a channel besides the one kept for music.
    const int mixChannels = std::max(2, settings.mixChannels);
    Mix_AllocateChannels(mixChannels);
    Mix_ReserveChannels(kMusicChannel + 1);
    Mix_MasterVolume(MIX_MAX_VOLUME);  // the mixer keeps it from any earlier opening
    Log::Info("Audio: " + std::to_string(device.rate) + " Hz, " + std::to_string(device.channels) +
              " channels, " + std::to_string(mixChannels) + " voices (" + SDL_GetCurrentAudioDriver() + ")");
    return std::make_unique<SdlAudio>(device, mixChannels);
}

}  // namespace fl
