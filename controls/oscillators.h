// The bank of 99 sine oscillators whose frequencies wander at random.
#pragma once

namespace vornelt {

class SimSettings;

constexpr int oscillatorCount = 99;

// A run of oscillators by index, first..last.
struct OscillatorGroup {
    int first;
    int last;
};

// The groups the rest of the system reads or freezes. No one reads oscillator 0 or
// 9..98; the bank advances them all the same.
constexpr OscillatorGroup cameraOscillators{1, 6};  // the automatic camera: pitch, yaw, roll,
                                                    // posX, posY, posZ (camera.cpp)
constexpr OscillatorGroup cloudOscillators{7, 8};   // the cloud's pull threshold (cloud.cpp)
constexpr OscillatorGroup pausedOscillators{0, 9};  // stand still while paused: the camera's,
                                                    // the cloud's, the clock and oscillator 9

// The groups by time scale: each advances its phase by its own setting (phaseStep).
constexpr int clockOscillator = 0;                         // delta x mainSpeed, no frequency
constexpr OscillatorGroup rotateSpeedOscillators{1, 3};    // the camera's angles
constexpr OscillatorGroup movementSpeedOscillators{4, 6};  // the camera's position
constexpr OscillatorGroup mainSpeedOscillators{7, 49};     // the cloud's among them
constexpr OscillatorGroup lightRotateSpeedOscillators{50, 98};

// Written by seedOscillators (start-up and the "R" key) and advanceOscillators (every
// frame); read through oscillate by the camera (cameraOscillators) and the cloud
// (cloudOscillators).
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
