#pragma once
// A small additive synthesiser for the game's own sounds: notes are sums of sine partials under an
// attack / exponential-decay envelope that always ends in a short fade to zero, so no note starts or stops
// with a jump (a click). Notes are mixed into a mono buffer; with `wrap` a note running past the end
// continues at the start, which makes a buffer of whole bars loop with no seam at all: the last sample
// leads into the first exactly as any two neighbours inside do.
#include <vector>

namespace fl::synth {

constexpr int kSampleRate = 44100;

struct Partial {
    double ratio = 1.0;       // times the note's frequency
    double amplitude = 1.0;   // relative to the note's
    double decayScale = 1.0;  // times the note's decay: higher partials usually die sooner
};

struct Note {
    double start = 0.0;  // seconds into the buffer
    double frequency = 440.0;
    double amplitude = 0.3;
    double attack = 0.005;  // seconds of a smooth rise from silence
    double decay = 0.3;     // seconds for the level to fall to 1/e after the attack
    double length = 1.0;    // seconds from the start to silence
    double release = 0.02;  // seconds of the fade to silence at the end of `length`
    // The frequency starts at frequency * glideFrom and settles on frequency with this time constant
    // (0: no glide). A pop is a quick upward glide.
    double glideFrom = 1.0;
    double glideTime = 0.0;
    std::vector<Partial> partials = {{}};
};

// Frequency of a MIDI note number (69 is A4, 440 Hz).
double MidiToFrequency(double midiNote);

std::vector<float> Silence(double seconds);
void AddNote(std::vector<float>& buffer, const Note& note, bool wrap = false);
// Deterministic white noise through a one-pole low-pass filter, under an attack / decay envelope.
void AddNoise(std::vector<float>& buffer, double start, double seconds, double amplitude, double decay,
              double cutoffHz, unsigned seed = 1);
// Scales the buffer so its largest magnitude is `peak`.
void Normalise(std::vector<float>& buffer, float peak);
// Raised-cosine fades over the first and last `seconds`: the ends are exactly zero.
void FadeEdges(std::vector<float>& buffer, double seconds);

}  // namespace fl::synth
