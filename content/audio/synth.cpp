/*
 * Implements the synthesizer behind the music and effects. The generators turn times in seconds
 * into sample positions, compute one sample at a time and mix it in through add(), which alone
 * decides whether a position past the end grows the track or wraps. echo(), normalize() and
 * fade_edges() then work on the whole buffer, so they belong after the notes. Sines and
 * exponentials go through the det_ functions rather than the standard library's.
 */
#include "content/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "content/det_math.h"

namespace vaq::content {

namespace {

constexpr double TAU = 6.283185307179586;

}  // namespace

// Note 69 is 440 Hz and every 12 notes double the frequency: 81 gives 880 and 57 gives 220.
double note_hz(int midi_note) { return 440.0 * det_exp2((midi_note - 69) / 12.0); }

Track::Track(double seconds, bool wraps)
    : m_samples(static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE)), 0.0f), m_wraps(wraps) {}

// Adds to what is there, so overlapping sounds mix. In a wrapping track of 100 samples, index 105
// lands on 5; that track must not be empty, as its size is the divisor. Otherwise the gap up to
// the index is filled with silence.
void Track::add(std::size_t index, float value) {
  if (index >= m_samples.size()) {
    if (m_wraps) {
      index %= m_samples.size();
    } else {
      m_samples.resize(index + 1, 0.0f);
    }
  }
  m_samples[index] += value;
}

void Track::tone(double start, double seconds, double frequency, float gain, const std::vector<float>& harmonics,
                 double attack, double decay, double vibrato) {
  const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
  const std::size_t count = static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE));
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // Three factors: a linear attack, an exponential decay, and a release over the last 0.03 s
    // that brings the note to zero and avoids a click at its end.
    const double env = std::min(1.0, t / attack) * det_exp(-decay * t) * std::min(1.0, (seconds - t) / 0.03);
    // The pitch swings five times a second by up to vibrato semitones either way: 0.1 moves 440 Hz
    // up to about 442.5. Adding up the phase step by step keeps the wave continuous while the
    // frequency changes.
    const double f = frequency * det_exp2(vibrato * det_sin(TAU * 5.0 * t) / 12.0);
    phase += TAU * f / SAMPLE_RATE;
    double value = 0;
    for (std::size_t h = 0; h < harmonics.size(); ++h) value += harmonics[h] * det_sin(phase * static_cast<double>(h + 1));
    add(first + i, static_cast<float>(value * env * gain));
  }
}

void Track::sweep(double start, double seconds, double from_hz, double to_hz, float gain, double attack) {
  const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
  const std::size_t count = static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE));
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE, u = t / seconds;
    // The frequency moves linearly: a sweep from 900 to 400 Hz passes 650 Hz halfway through.
    phase += TAU * (from_hz + (to_hz - from_hz) * u) / SAMPLE_RATE;
    const double env = std::min(1.0, t / attack) * (1.0 - u);
    add(first + i, static_cast<float>(det_sin(phase) * env * gain));
  }
}

void Track::hiss(double start, double seconds, float gain, float brightness, std::uint32_t seed, double attack) {
  Noise noise(seed);
  const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
  const std::size_t count = static_cast<std::size_t>(std::llround(seconds * SAMPLE_RATE));
  float low = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // Each sample moves low by the brightness share of the way to the new noise value. At 1 the
    // noise passes unchanged; at 0.25 quick changes are smoothed away, which sounds duller and
    // also quieter.
    low += brightness * (noise.next() - low);
    const double env = std::min(1.0, t / attack) * (1.0 - t / seconds) * (1.0 - t / seconds);
    add(first + i, static_cast<float>(low * env * gain));
  }
}

void Track::kick(double start, float gain) {
  const std::size_t first = static_cast<std::size_t>(std::llround(start * SAMPLE_RATE));
  const std::size_t count = static_cast<std::size_t>(0.25 * SAMPLE_RATE);
  double phase = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / SAMPLE_RATE;
    // The pitch drops from 155 Hz towards 45 Hz and is near 50 Hz after 0.1 s.
    phase += TAU * (45.0 + 110.0 * det_exp(-t * 30.0)) / SAMPLE_RATE;
    add(first + i, static_cast<float>(det_sin(phase) * det_exp(-t * 14.0) * gain));
  }
}

void Track::echo(double delay_seconds, float feedback, int repeats) {
  const std::size_t delay = static_cast<std::size_t>(std::llround(delay_seconds * SAMPLE_RATE));
  // The copy keeps each repeat an echo of the original alone; reading m_samples while add()
  // changes it would echo the echoes too. In a non-wrapping track add() also lengthens the buffer.
  const std::vector<float> dry = m_samples;
  float level = feedback;
  for (int r = 1; r <= repeats; ++r, level *= feedback) {
    for (std::size_t i = 0; i < dry.size(); ++i) add(i + delay * static_cast<std::size_t>(r), dry[i] * level);
  }
}

void Track::normalize(float peak) {
  float loudest = 0;
  for (float s : m_samples) loudest = std::max(loudest, std::fabs(s));
  // Silent or empty tracks stay as they are, which avoids dividing by zero.
  if (loudest <= 0) return;
  const float scale = peak / loudest;
  for (float& s : m_samples) s *= scale;
}

void Track::fade_edges(double seconds) {
  // At most half the track, so the two fades never overlap. If n is 0 the loop does not run and
  // nothing is divided by it.
  const std::size_t n = std::min(m_samples.size() / 2, static_cast<std::size_t>(seconds * SAMPLE_RATE));
  for (std::size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(n);
    m_samples[i] *= k;
    m_samples[m_samples.size() - 1 - i] *= k;
  }
}

}  // namespace vaq::content
