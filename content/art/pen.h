#pragma once
// The drawing kit of the card motifs: ink-outlined shapes in the colours of a card.

#include <functional>
#include <map>
#include <string>

#include "content/art/art_rng.h"
#include "content/art/canvas.h"

namespace vaq::content {

struct Pen {
  Canvas& canvas;
  Rgba ink, paper, accent, accent2, light;
  float cx, cy;         // the motif's centre
  float outline = 7;    // ink border width around filled shapes
  ArtRng rng;

  float x(float dx) const { return cx + dx; }
  float y(float dy) const { return cy + dy; }

  // Outlined fills; coordinates relative to the centre.
  void circle(float dx, float dy, float r, Rgba color);
  void ellipse(float dx, float dy, float rx, float ry, Rgba color);
  void box(float dx, float dy, float hx, float hy, float radius, Rgba color, float angle = 0);
  void polygon(std::vector<Point> points, Rgba color);   // relative points
  void stroke(std::vector<Point> points, float width, Rgba color);  // relative, ink-edged
  void ink_line(float ax, float ay, float bx, float by, float width);
  void ink_stroke(std::vector<Point> points, float width);
  // Flat fills without an outline.
  void dot(float dx, float dy, float r, Rgba color);
  void flat_polygon(std::vector<Point> points, Rgba color);

 private:
  std::vector<Point> absolute(std::vector<Point> points) const;
};

using Motif = std::function<void(Pen&)>;

// Every motif by name; the card art generator picks one per card.
const std::map<std::string, Motif>& motifs();

// Each file of motifs adds its own to the registry.
void add_station_motifs(std::map<std::string, Motif>& out);
void add_sea_motifs(std::map<std::string, Motif>& out);
void add_forest_motifs(std::map<std::string, Motif>& out);
void add_winter_motifs(std::map<std::string, Motif>& out);
void add_dream_motifs(std::map<std::string, Motif>& out);

}  // namespace vaq::content
