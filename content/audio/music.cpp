/*
 * Composes the three background loops bar by bar from four-chord cycles. Each function creates a
 * wrapping Track, mixes in its notes, then applies echo and finally normalizes. That order
 * matters: echo() repeats only what is already in the buffer, and its copies can raise the peak
 * that normalize() has to scale. music_tracks() builds the three at once and returns them in a
 * fixed order.
 */
#include "content/audio/music.h"

#include <optional>
#include <thread>

namespace vaq::content {

namespace {

const std::vector<float> MUSIC_BOX = {1.0f, 0.0f, 0.35f, 0.0f, 0.12f};
const std::vector<float> PAD = {1.0f, 0.5f, 0.3f, 0.15f, 0.08f};
const std::vector<float> PLUCK = {1.0f, 0.6f, 0.25f, 0.1f};
const std::vector<float> BASS = {1.0f, 0.4f, 0.1f};

struct Chord {
  int root;                 // MIDI note of the chord's root
  std::vector<int> notes;   // intervals above the root
};

// "gentle": a music-box arpeggio over soft pads, C major, 72 beats a minute.
Sound gentle() {
  // A beat is 60 / 72 = 0.833 s and a bar 3.333 s, so 16 bars last 53.33 s, or 2352000 samples.
  const double beat = 60.0 / 72.0, bar = beat * 4;
  const std::vector<Chord> chords = {{60, {0, 4, 7}}, {57, {0, 3, 7}}, {53, {0, 4, 7}}, {55, {0, 4, 7}}};
  const std::vector<int> melody = {76, 79, 77, 76, 74, 72, 74, 76, 72, 74, 76, 77, 79, 77, 76, 74};
  Track track(bar * 16, true);
  for (int b = 0; b < 16; ++b) {
    const Chord& chord = chords[b % 4];
    const double t0 = b * bar;
    for (int n : chord.notes) track.tone(t0, bar, note_hz(chord.root + n - 12), 0.05f, PAD, 0.6, 0.4);
    for (int i = 0; i < 8; ++i) {
      // Walks up the chord, again an octave higher, then starts over: {0, 4, 7} gives 0, 4, 7, 12,
      // 16, 19, 0, 4.
      const int n = chord.notes[i % 3] + (i >= 3 && i < 6 ? 12 : 0);
      // Notes last 1.4 s but start every 0.417 s, so they ring over each other; those at the end
      // of the last bar wrap into the first.
      track.tone(t0 + i * beat / 2, 1.4, note_hz(chord.root + n + 12), 0.07f, MUSIC_BOX, 0.005, 2.6);
    }
    if (b >= 4) track.tone(t0 + beat * 2, beat * 2, note_hz(melody[b]), 0.08f, PLUCK, 0.02, 1.2, 0.08);
  }
  // Must follow the note loop. The repeats come 0.625 s apart at levels 0.3, 0.09 and 0.027.
  track.echo(beat * 0.75, 0.3f, 3);
  track.normalize(0.7f);
  return {"bgm_gentle", std::move(track)};
}

// "calm": slow pads and a sparse bell line in A minor, 56 beats a minute.
Sound calm() {
  const double beat = 60.0 / 56.0, bar = beat * 4;
  const std::vector<Chord> chords = {{57, {0, 3, 7, 10}}, {53, {0, 4, 7, 11}}, {48, {0, 4, 7, 11}}, {55, {0, 4, 7, 9}}};
  const std::vector<int> bells = {81, 76, 79, 74, 76, 72, 74, 69};
  Track track(bar * 8, true);
  for (int b = 0; b < 8; ++b) {
    const Chord& chord = chords[b % 4];
    const double t0 = b * bar;
    // The pads outlast the bar by 0.6 s, so each chord fades out under the slow attack of the next
    // one.
    for (int n : chord.notes) track.tone(t0, bar + 0.6, note_hz(chord.root + n), 0.05f, PAD, 1.2, 0.25);
    track.tone(t0, bar, note_hz(chord.root - 12), 0.08f, BASS, 0.3, 0.5);
    track.tone(t0 + beat, 3.0, note_hz(bells[b]), 0.06f, MUSIC_BOX, 0.005, 1.5);
    // The second bell borrows the note from three bars ahead, wrapping at the end: bar 6 takes
    // bells[1], which is 76.
    track.tone(t0 + beat * 2.5, 2.5, note_hz(bells[(b + 3) % 8]), 0.04f, MUSIC_BOX, 0.005, 1.8);
  }
  track.echo(beat, 0.35f, 4);
  track.normalize(0.6f);
  return {"bgm_calm", std::move(track)};
}

// "battle": a driving pulse in D minor, 120 beats a minute, with kick, hats and a lead.
Sound battle() {
  const double beat = 0.5, bar = beat * 4;
  const std::vector<Chord> chords = {{50, {0, 3, 7}}, {46, {0, 4, 7}}, {48, {0, 4, 7}}, {45, {0, 4, 7}}};
  const std::vector<int> lead = {74, 77, 76, 74, 72, 74, 69, 0, 74, 77, 79, 81, 79, 77, 76, 73};
  Track track(bar * 16, true);
  for (int b = 0; b < 16; ++b) {
    const Chord& chord = chords[b % 4];
    const double t0 = b * bar;
    for (int i = 0; i < 8; ++i) {
      // Even steps play an octave below the root and odd steps the root itself: for root 50, notes
      // 38 and 50 alternate.
      track.tone(t0 + i * beat / 2, beat / 2, note_hz(chord.root - 12 + (i % 2 ? 12 : 0)), 0.09f, BASS, 0.005, 6.0);
      // Falls halfway between two bass notes. Seeds run from 1 to 128, one per burst, and stay
      // clear of the 1000 and 2000 ranges below, so no two bursts are given the same seed.
      track.hiss(t0 + i * beat / 2 + beat / 4, 0.05, 0.05f, 0.9f, static_cast<std::uint32_t>(b * 8 + i + 1));
    }
    for (int i = 0; i < 4; ++i) track.kick(t0 + i * beat, 0.35f);
    track.hiss(t0 + beat, 0.18, 0.12f, 0.5f, static_cast<std::uint32_t>(1000 + b));
    track.hiss(t0 + beat * 3, 0.18, 0.12f, 0.5f, static_cast<std::uint32_t>(2000 + b));
    for (int n : chord.notes) track.tone(t0, bar, note_hz(chord.root + n + 12), 0.025f, PAD, 0.05, 0.8);
    // A zero entry is a rest; without the test it would sound as MIDI note 0, about 8 Hz.
    if (b >= 8 && lead[b] != 0) track.tone(t0, bar * 0.9, note_hz(lead[b]), 0.06f, PLUCK, 0.01, 0.9, 0.1);
  }
  track.echo(beat * 0.75, 0.2f, 2);
  track.normalize(0.75f);
  return {"bgm_battle", std::move(track)};
}

}  // namespace

std::vector<Sound> music_tracks() {
  // Each track depends only on its own notes, so they are made side by side.
  std::optional<Sound> tracks[3];
  // Each thread fills its own slot while this one makes the third. The slots are optional because
  // a Sound cannot be default-constructed: its Track needs a length.
  std::thread first([&] { tracks[0] = gentle(); });
  std::thread second([&] { tracks[1] = calm(); });
  tracks[2] = battle();
  first.join();
  second.join();
  std::vector<Sound> out;
  // Both joins must come first, since the slots are moved from here. Slot order fixes the result
  // order, whichever thread finishes first.
  for (auto& track : tracks) out.push_back(std::move(*track));
  return out;
}

}  // namespace vaq::content
