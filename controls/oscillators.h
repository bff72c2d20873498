// The bank of 99 sine oscillators whose frequencies wander at random.
#pragma once

namespace vornelt {

class SimSettings;

constexpr int oscillatorCount = 99;

// Written by seedOscillators (start-up and the "R" key) and advanceOscillators (every
// frame); read through oscillate by the camera (1..6) and the cloud (7, 8).
extern double frequency[oscillatorCount];        // current frequency (may be negative)
extern double targetFrequency[oscillatorCount];  // frequency eased towards while enabled
extern double phase[oscillatorCount];            // accumulated phase, never wrapped
extern int enabled[oscillatorCount];             // flag: 1 eases to the target, 0 decays

// Seeds oscillators 1..count-1 (index 0 is never seeded): two draws each.
void seedOscillators(int count);
// Advances oscillators 0..count-1 by one frame of delta seconds.
void advanceOscillators(int count, float delta, const SimSettings& settings, int paused);
// (sin(rate * phase[index]) * 0.5 + 0.5) * span + base.
double oscillate(int index, double rate, double span, double base);

}  // namespace vornelt
