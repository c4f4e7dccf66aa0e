/*
 * Renders the game's effects and tune into mono sample buffers. Each maker allocates silence of a
 * fixed length, mixes notes into it with AddNote, then levels the result and wraps it as a clip;
 * one-shots finish in FinishOneShot, while the looping tune goes straight to MakeClip.
 * GameSoundMaker ties the makers to their names and owns the shared results, and GameSounds waits
 * for that same maker and collects its handles. Lengths and start times are in seconds.
 */
#include "audio/GameSounds.h"

#include <array>

#include "platform/audio/Synth.h"

namespace fl {

namespace {

using synth::AddNote;
using synth::MidiToFrequency;
using synth::Note;

// Only labels the samples with the synthesiser's rate and does not resample, so they must have
// been rendered at kSampleRate with one channel.
AudioClip MakeClip(std::string name, std::vector<float> samples) {
    AudioClip clip;
    clip.name = std::move(name);
    clip.samples = std::move(samples);
    clip.sampleRate = synth::kSampleRate;
    clip.channels = 1;
    return clip;
}

// A finished one-shot: levelled, with silent ends.
AudioClip FinishOneShot(std::string name, std::vector<float> samples, float peak) {
    // Levels first and fades second: the fade can then only lower the edges, and the peak stays
    // within the target.
    synth::Normalise(samples, peak);
    synth::FadeEdges(samples, 0.004);
    return MakeClip(std::move(name), std::move(samples));
}

// Timbres.
const std::vector<synth::Partial> kBell = {{1.0, 1.0, 1.0}, {2.0, 0.22, 0.5}, {3.0, 0.06, 0.33}};
const std::vector<synth::Partial> kSoftPluck = {{1.0, 1.0, 1.0}, {3.0, 0.1, 0.4}};
const std::vector<synth::Partial> kBass = {{1.0, 1.0, 1.0}, {2.0, 0.3, 0.6}};
const std::vector<synth::Partial> kBrass = {
    {1.0, 1.0, 1.0}, {2.0, 0.5, 0.8}, {3.0, 0.3, 0.6}, {4.0, 0.14, 0.5}};

}  // namespace

// Mixes two notes into one buffer. Pitch multiplies frequencies only, so the 0.28 s buffer suits
// every pitch: at 1.12 the body sits at 694.4 Hz and the thump at 179.2 Hz.
AudioClip MakeMergePop(float pitch, std::string name) {
    std::vector<float> s = synth::Silence(0.28);
    Note body;
    body.frequency = 620.0 * pitch;
    body.glideFrom = 0.55;  // rises into the note: the "bloop"
    body.glideTime = 0.025;
    body.amplitude = 0.6;
    body.attack = 0.003;
    body.decay = 0.07;
    body.length = 0.28;
    body.release = 0.04;
    body.partials = {{1.0, 1.0, 1.0}, {2.0, 0.2, 0.5}};
    AddNote(s, body);
    // Copied from the body, so it keeps the same attack and release; whatever must differ is
    // overridden below, including the glide, which is switched off.
    Note thump = body;  // a little weight underneath
    thump.frequency = 160.0 * pitch;
    thump.glideTime = 0.0;
    thump.amplitude = 0.35;
    thump.decay = 0.03;
    thump.length = 0.15;
    // One default partial, replacing the two copied from the body.
    thump.partials = {{}};
    AddNote(s, thump);
    return FinishOneShot(std::move(name), std::move(s), 0.5f);
}

AudioClip MakeButtonClick() {
    std::vector<float> s = synth::Silence(0.06);
    synth::AddNoise(s, 0.0, 0.03, 0.5, 0.006, 3500.0);
    Note tick;
    tick.frequency = 1800.0;
    tick.amplitude = 0.4;
    tick.attack = 0.001;
    tick.decay = 0.01;
    tick.length = 0.05;
    tick.release = 0.01;
    AddNote(s, tick);
    // The same Note is used again, so the attack, length and release set above also shape this
    // lower tick, which sounds together with the first.
    tick.frequency = 900.0;
    tick.amplitude = 0.3;
    tick.decay = 0.015;
    AddNote(s, tick);
    return FinishOneShot(game_sounds::kButtonClick, std::move(s), 0.35f);
}

AudioClip MakeCoinTick() {
    std::vector<float> s = synth::Silence(0.22);
    Note ting;
    ting.partials = {{1.0, 1.0, 1.0}, {2.0, 0.12, 0.5}};
    ting.attack = 0.002;
    ting.frequency = MidiToFrequency(83);  // B5, then up a fourth
    ting.amplitude = 0.5;
    ting.decay = 0.05;
    ting.length = 0.08;
    ting.release = 0.015;
    AddNote(s, ting);
    // Starts before the first note's 0.08 s are over, so the two overlap by 0.025 s. Start plus
    // length is 0.215 s, just inside the 0.22 s buffer; lengthening the note means lengthening the
    // buffer too.
    ting.start = 0.055;
    ting.frequency = MidiToFrequency(88);  // E6
    ting.decay = 0.07;
    ting.length = 0.16;
    ting.release = 0.04;
    AddNote(s, ting);
    return FinishOneShot(game_sounds::kCoinTick, std::move(s), 0.4f);
}

AudioClip MakeStarChime() {
    std::vector<float> s = synth::Silence(0.6);
    Note bell;
    bell.partials = {{1.0, 1.0, 1.0}, {2.76, 0.25, 0.4}, {5.4, 0.08, 0.25}};
    bell.attack = 0.003;
    bell.frequency = MidiToFrequency(88);  // E6, with a fifth above it a moment later
    bell.amplitude = 0.45;
    bell.decay = 0.25;
    bell.length = 0.3;
    bell.release = 0.2;
    AddNote(s, bell);
    // The second bell enters 0.04 s into the first and keeps its partials, decay and length; only
    // start, pitch and loudness change.
    bell.start = 0.04;
    bell.frequency = MidiToFrequency(95);  // B6
    bell.amplitude = 0.3;
    AddNote(s, bell);
    return FinishOneShot(game_sounds::kStarChime, std::move(s), 0.4f);
}

AudioClip MakeWinFanfare() {
    std::vector<float> s = synth::Silence(1.9);
    Note n;
    n.partials = kBrass;
    n.attack = 0.012;
    n.amplitude = 0.3;
    // A rising C major arpeggio into a held chord.
    const std::array<int, 3> run = {72, 76, 79};
    // Starts fall at 0, 0.11 and 0.22 s. Each note lasts 0.3 s, so it still sounds when the next
    // one enters.
    for (size_t i = 0; i < run.size(); ++i) {
        n.start = 0.11 * static_cast<double>(i);
        n.frequency = MidiToFrequency(run[i]);
        n.decay = 0.25;
        n.length = 0.3;
        n.release = 0.08;
        AddNote(s, n);
    }
    for (int m : {60, 72, 76, 79, 84}) {
        // The next step of the run's 0.11 s spacing, so the chord lands in rhythm. It ends at 0.33
        // + 1.55 = 1.88 s, within the 1.9 s buffer.
        n.start = 0.33;
        n.frequency = MidiToFrequency(m);
        // The top note is louder because it carries the run's line on: 72, 76, 79, then 84.
        n.amplitude = m == 84 ? 0.32 : 0.2;
        n.decay = 0.7;
        n.length = 1.55;
        n.release = 0.35;
        AddNote(s, n);
    }
    return FinishOneShot(game_sounds::kWinFanfare, std::move(s), 0.55f);
}

// Sixteen bars at 100 beats a minute, about 38 s before it comes round: an A part over I-vi-IV-V /
// I-vi-ii-V in C and a B part over IV-V-iii-vi / IV-V-I-V that leads home, so a player hears it whole a
// few times a level rather than one phrase over and over. A bass on the half notes, soft chord plucks on
// the off-beats, a bell melody mostly from the pentatonic scale. Rendered around the loop (wrap), so the
// tails of the last bar ring on into the first.
AudioClip MakeBackgroundTune(std::stop_token stop) {
    // At 100 beats a minute a quarter note lasts 0.6 s and an eighth 0.3 s. A bar is then 2.4 s
    // and the sixteen bars 38.4 s.
    constexpr double kEighth = 0.3;
    constexpr double kBar = 8 * kEighth;
    constexpr int kBars = 16;
    std::vector<float> s = synth::Silence(kBar * kBars);

    struct Chord {
        int root;  // MIDI, octave 2-3
        std::array<int, 3> tones;
    };
    // One row per bar, indexed by the bar number; the B part begins at row 8. Changing kBars means
    // changing this table and the melody with it.
    const std::array<Chord, kBars> chords = {{{48, {60, 64, 67}},
                                              {45, {57, 60, 64}},
                                              {41, {57, 60, 65}},
                                              {43, {59, 62, 67}},
                                              {48, {60, 64, 67}},
                                              {45, {57, 60, 64}},
                                              {50, {57, 62, 65}},
                                              {43, {59, 62, 67}},
                                              {41, {57, 60, 65}},
                                              {43, {59, 62, 67}},
                                              {40, {59, 64, 67}},
                                              {45, {57, 60, 64}},
                                              {41, {57, 60, 65}},
                                              {43, {59, 62, 67}},
                                              {48, {60, 64, 67}},
                                              {43, {59, 62, 67}}}};
    // Bars and eighths count from zero. {3, 0, 79, 3} starts at 3 * 2.4 = 7.2 s and holds for
    // three eighths, 0.9 s, before its ring-out.
    struct MelodyNote {
        int bar, eighth, midi, eighths;
    };
    const MelodyNote melody[] = {
        {0, 0, 76, 2},  {0, 2, 79, 2},  {0, 4, 81, 1},  {0, 5, 79, 1},  {0, 6, 76, 2},  //
        {1, 0, 72, 2},  {1, 2, 76, 2},  {1, 4, 74, 3},                                  //
        {2, 0, 72, 1},  {2, 1, 74, 1},  {2, 2, 76, 2},  {2, 4, 79, 2},  {2, 6, 81, 2},  //
        {3, 0, 79, 3},  {3, 3, 76, 1},  {3, 4, 74, 4},                                  //
        {4, 0, 76, 2},  {4, 2, 79, 2},  {4, 4, 84, 2},  {4, 6, 81, 2},                  //
        {5, 0, 79, 2},  {5, 2, 76, 2},  {5, 4, 81, 1},  {5, 5, 79, 1},  {5, 6, 76, 2},  //
        {6, 0, 74, 2},  {6, 2, 76, 2},  {6, 4, 79, 2},  {6, 6, 76, 2},                  //
        {7, 0, 74, 3},  {7, 3, 76, 1},  {7, 4, 74, 4},                                  //
        {8, 0, 72, 2},  {8, 2, 77, 2},  {8, 4, 81, 4},                                  //
        {9, 0, 79, 3},  {9, 3, 77, 1},  {9, 4, 74, 4},                                  //
        {10, 0, 76, 2}, {10, 2, 79, 2}, {10, 4, 83, 2}, {10, 6, 79, 2},                 //
        {11, 0, 81, 4}, {11, 4, 76, 2}, {11, 6, 72, 2},                                 //
        {12, 0, 77, 2}, {12, 2, 81, 2}, {12, 4, 84, 2}, {12, 6, 81, 2},                 //
        {13, 0, 79, 2}, {13, 2, 74, 2}, {13, 4, 71, 2}, {13, 6, 74, 2},                 //
        {14, 0, 76, 3}, {14, 3, 74, 1}, {14, 4, 72, 4},                                 //
        {15, 0, 74, 2}, {15, 2, 71, 2}, {15, 4, 74, 4},
    };

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar)];
        const double t0 = bar * kBar;
        Note bass;
        bass.partials = kBass;
        bass.frequency = MidiToFrequency(chord.root);
        bass.amplitude = 0.32;
        bass.attack = 0.015;
        bass.decay = 0.5;
        // Half a bar plus 0.1 s, so each bass note overlaps the next and leaves no gap.
        bass.length = 4 * kEighth + 0.1;
        bass.release = 0.2;
        // An abandoned render returns a clip with no samples, not a partial tune. The request is
        // polled once a bar here and once a note in the melody loop.
        if (stop.stop_requested()) return {};
        for (int half : {0, 4}) {
            bass.start = t0 + half * kEighth;
            // Wrapped: the last bass note starts at 37.2 s and lasts 1.3 s, so its final 0.1 s
            // lands at the start of the buffer.
            AddNote(s, bass, true);
        }
        Note pluck;
        pluck.partials = kSoftPluck;
        pluck.amplitude = 0.1;
        pluck.attack = 0.01;
        pluck.decay = 0.22;
        pluck.length = 0.55;
        pluck.release = 0.15;
        // The A part's plucks climb and fall back; the B part's walk up through the chord.
        const std::array<int, 4> pattern = bar < kBars / 2 ? std::array{1, 2, 0, 2} : std::array{0, 1, 2, 1};
        for (size_t k = 0; k < pattern.size(); ++k) {
            // k from 0 to 3 gives eighths 1, 3, 5 and 7, between the beats: 0.3, 0.9, 1.5 and 2.1
            // s into the bar.
            pluck.start = t0 + (2.0 * static_cast<double>(k) + 1.0) * kEighth;
            pluck.frequency = MidiToFrequency(chord.tones[static_cast<size_t>(pattern[k])]);
            AddNote(s, pluck, true);
        }
    }
    for (const MelodyNote& m : melody) {
        if (stop.stop_requested()) return {};
        Note bell;
        bell.partials = kBell;
        bell.start = m.bar * kBar + m.eighth * kEighth;
        bell.frequency = MidiToFrequency(m.midi);
        bell.amplitude = 0.22;
        bell.attack = 0.008;
        bell.decay = 0.35;
        // The extra 0.45 s lets a note ring on under the next one; for the tune's last note it
        // runs past the end and wraps to the start.
        bell.length = m.eighths * kEighth + 0.45;
        bell.release = 0.25;
        AddNote(s, bell, true);
    }
    // Levelled without FadeEdges: fading the ends would leave an audible dip each time the loop
    // comes round.
    synth::Normalise(s, 0.35f);  // background: it sits under the effects
    return MakeClip(game_sounds::kBackgroundTune, std::move(s));
}

const ClipMaker& GameSoundMaker() {
    // A local static, so the first call builds it and concurrent callers wait for that. The
    // effects ignore the stop token because they are short; only the tune passes it on.
    static ClipMaker maker({
        {game_sounds::kButtonClick, [](std::stop_token) { return MakeButtonClick(); }},
        {game_sounds::kMergePop, [](std::stop_token) { return MakeMergePop(); }},
        {game_sounds::kCoinTick, [](std::stop_token) { return MakeCoinTick(); }},
        {game_sounds::kWinFanfare, [](std::stop_token) { return MakeWinFanfare(); }},
        {game_sounds::kStarChime, [](std::stop_token) { return MakeStarChime(); }},
        {game_sounds::kBackgroundTune, [](std::stop_token stop) { return MakeBackgroundTune(stop); }},
    });
    return maker;
}

const std::vector<ClipHandle>& GameSounds() {
    static const std::vector<ClipHandle> sounds = [] {
        const ClipMaker& maker = GameSoundMaker();
        // Must come before the handles are collected. It runs inside the static's initialiser, so
        // only the first call pays for it and later calls return the same list.
        maker.WaitAll();
        std::vector<ClipHandle> v;
        for (size_t i = 0; i < maker.size(); ++i)
            v.push_back(maker.Clip(i));
        return v;
    }();
    return sounds;
}

}  // namespace fl
