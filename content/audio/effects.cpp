/*
 * Builds the interface sounds from nothing but synthesis. Each function allocates a mono Track of
 * fixed length, mixes tones, noise or a sweep into it, and passes it on to finish(), which fades,
 * scales and names it. Because finish() rescales the whole mix, the gains inside one function
 * matter only relative to each other; the peak given at the end sets the level. effect_sounds()
 * runs them all and returns the results in a fixed order.
 */
#include "content/audio/effects.h"

namespace vaq::content {

namespace {

// Entry h is the strength of harmonic h + 1, so this one sounds harmonics 1, 3, 5 and 6 and skips
// those set to zero.
const std::vector<float> BELL = {1.0f, 0.0f, 0.4f, 0.0f, 0.2f, 0.1f};
const std::vector<float> SOFT = {1.0f, 0.3f, 0.1f};
const std::vector<float> HOLLOW = {1.0f, 0.0f, 0.5f, 0.0f, 0.3f};

// The fade comes first because it can weaken the loudest sample when that lies near an edge;
// scaling afterwards still makes the peak exact. At 44100 Hz, 0.002 s fades 88 samples at each
// end.
Sound finish(const char* name, Track track, float peak) {
  track.fade_edges(0.002);
  track.normalize(peak);
  return {name, std::move(track)};
}

Sound click() {
  Track t(0.05);
  t.tone(0, 0.04, 1500, 0.6f, SOFT, 0.001, 90);
  t.hiss(0, 0.01, 0.3f, 0.8f, 11);
  return finish("sfx_click", std::move(t), 0.5f);
}

Sound card() {
  Track t(0.16);
  t.hiss(0, 0.14, 0.8f, 0.35f, 21, 0.01);
  t.sweep(0.01, 0.1, 900, 400, 0.2f);
  return finish("sfx_card", std::move(t), 0.5f);
}

Sound error() {
  Track t(0.32);
  t.tone(0, 0.14, note_hz(62), 0.5f, HOLLOW, 0.005, 6);
  t.tone(0.14, 0.18, note_hz(58), 0.5f, HOLLOW, 0.005, 6);
  return finish("sfx_error", std::move(t), 0.55f);
}

Sound collection() {
  Track t(2.4);
  const int notes[] = {72, 76, 79, 84, 88};
  // The fifth note starts at 0.44 s and lasts 2 s, so it ends at 2.44 s and the non-wrapping track
  // grows past its initial 2.4 s.
  for (int i = 0; i < 5; ++i) t.tone(i * 0.11, 2.0, note_hz(notes[i]), 0.3f, BELL, 0.004, 2.2);
  t.tone(0.55, 1.8, note_hz(60), 0.25f, SOFT, 0.05, 1.5);
  return finish("sfx_collection", std::move(t), 0.7f);
}

Sound pack() {
  Track t(0.9);
  t.hiss(0, 0.45, 0.7f, 0.25f, 31, 0.15);
  for (int i = 0; i < 4; ++i) t.tone(0.4 + i * 0.07, 0.4, note_hz(84 + i * 3), 0.2f, BELL, 0.003, 7);
  return finish("sfx_pack", std::move(t), 0.65f);
}

Sound gain() {
  Track t(0.4);
  t.tone(0, 0.2, note_hz(83), 0.4f, BELL, 0.002, 10);
  t.tone(0.08, 0.3, note_hz(88), 0.4f, BELL, 0.002, 8);
  return finish("sfx_gain", std::move(t), 0.6f);
}

Sound confirm() {
  Track t(0.35);
  t.tone(0, 0.16, note_hz(72), 0.4f, SOFT, 0.004, 8);
  t.tone(0.1, 0.25, note_hz(79), 0.4f, SOFT, 0.004, 7);
  return finish("sfx_confirm", std::move(t), 0.55f);
}

Sound trade() {
  Track t(0.45);
  for (int i = 0; i < 2; ++i) {
    t.tone(i * 0.12, 0.3, 2400 + i * 300.0, 0.25f, {1.0f, 0.0f, 0.0f, 0.3f}, 0.001, 16);
    t.tone(i * 0.12, 0.3, 3150 + i * 300.0, 0.15f, SOFT, 0.001, 20);
  }
  return finish("sfx_trade", std::move(t), 0.5f);
}

Sound magic() {
  Track t(1.9);
  const int notes[] = {79, 83, 86, 91, 95, 98, 103};
  for (int i = 0; i < 7; ++i) t.tone(i * 0.06, 1.3, note_hz(notes[i]), 0.18f, BELL, 0.003, 3.5, 0.05);
  t.hiss(0, 1.2, 0.1f, 0.95f, 41, 0.3);
  return finish("sfx_magic", std::move(t), 0.6f);
}

Sound message() {
  Track t(0.8);
  t.tone(0, 0.6, note_hz(81), 0.4f, BELL, 0.003, 5);
  t.tone(0.16, 0.6, note_hz(76), 0.4f, BELL, 0.003, 5);
  return finish("sfx_message", std::move(t), 0.6f);
}

Sound tick() {
  Track t(0.07);
  t.tone(0, 0.06, 1100, 0.5f, HOLLOW, 0.0005, 60);
  return finish("sfx_tick", std::move(t), 0.5f);
}

}  // namespace

std::vector<Sound> effect_sounds() {
  // This order is also the order of the effects' lines in the stamp that gen_audio.cpp writes.
  return {click(), card(), error(), collection(), pack(), gain(), confirm(), trade(), magic(), message(), tick()};
}

}  // namespace vaq::content
