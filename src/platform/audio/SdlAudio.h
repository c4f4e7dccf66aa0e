#pragma once
// The audio device through SDL2_mixer. The window runner calls OpenSdlAudio() once a window exists and hands
// the result to AudioService::SetBackend. With no sound card (Xvfb, a server) it logs one info line and
// returns the null back end instead: a missing device is never a failure.
//
// Mixer channels: channel 0 is kept for a looping voice (the music) and the rest are a pool for everything
// else. A new voice takes a free channel; when the pool is full, a one-shot takes over the channel of the
// oldest one-shot, so a burst of effects never cuts off the music. Pitch is rendered by resampling the clip
// when it is first played at that pitch (cached per clip and pitch).
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace fl {

struct SdlAudioSettings {
    int frequency = 44100;
    int mixChannels = 16;     // the music channel and the pool
    int bufferFrames = 1024;  // device buffer: latency versus dropouts
};

// Only one SDL back end is open at a time; asking for a second one also gives the null back end.
std::unique_ptr<AudioBackend> OpenSdlAudio(const SdlAudioSettings& settings = {});

}  // namespace fl
