#pragma once
// A tiny additive synthesizer for the generated music and sound effects. Everything is plain
// arithmetic on float buffers with our own noise generator, so a sound is the same on every build.

#include <cstdint>
#include <vector>

namespace vaq::content {

constexpr int SAMPLE_RATE = 44100;

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 1) {}
  // White noise in [-1, 1).
  float next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t m_state;
};

// One mono signal; positions past the end grow it, or wrap around for loops.
class Track {
 public:
  explicit Track(double seconds, bool wraps = false);

  std::size_t size() const { return m_samples.size(); }
  const std::vector<float>& samples() const { return m_samples; }
  void add(std::size_t index, float value);

  // A note: `harmonics` amplitudes over the fundamental, an exponential decay after a short
  // attack; `vibrato` in semitones.
  void tone(double start, double seconds, double frequency, float gain, const std::vector<float>& harmonics,
            double attack = 0.01, double decay = 3.0, double vibrato = 0.0);
  // A sweep from one frequency to another with a linear fade.
  void sweep(double start, double seconds, double from_hz, double to_hz, float gain, double attack = 0.005);
  // Noise through a one-pole low-pass, fading out; `brightness` 0..1.
  void hiss(double start, double seconds, float gain, float brightness, std::uint32_t seed, double attack = 0.002);
  // A kick drum: a falling sine thump.
  void kick(double start, float gain);

  // Feedback echo, a cheap room for the music.
  void echo(double delay_seconds, float feedback, int repeats);
  // Scales so the loudest sample has magnitude `peak`.
  void normalize(float peak);
  // Short fades at both ends so effects start and stop without clicks.
  void fade_edges(double seconds);

 private:
  std::vector<float> m_samples;
  bool m_wraps;
};

double note_hz(int midi_note);

}  // namespace vaq::content
