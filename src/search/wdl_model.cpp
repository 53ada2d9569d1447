// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/wdl_model.h"

#include <algorithm>
#include <cmath>

#include "core/values.h"

namespace {

// Two logistic curves in the score s: win = 1 / (1 + exp(-(s - a) / b)), and loss the
// same for -s, the draw share between them. Midpoint a and width b are quadratics in
// x = material / 78, fitted by maximum likelihood (tools/wdl/fit.py) to 95,000 scored
// positions of 800 games of Kelm against itself at 1 s + 0.01 s ("Move Overhead" 50),
// each with its game's result; 200 further games were held out to measure the fit.
constexpr double midpoint[3] = {135.73, 44.76, -74.28};
constexpr double width[3] = {38.84, 82.09, 90.99};

double quadratic(const double (&c)[3], double x) { return c[0] + x * (c[1] + x * c[2]); }

int per_mille(double share) { return static_cast<int>(std::lround(1000.0 * share)); }

}  // namespace

int wdl_material(const position& pos) {
  static constexpr int kind_weight[] = {1, 1, 3, 3, 3, 3, 5, 5, 9, 9};  // "PpNnBbRrQq"
  int material = 0;
  for (int kind = 0; kind < 10; ++kind) material += kind_weight[kind] * pos.kind_count[kind];
  return std::min(material, wdl_material_full);
}

wdl_shares wdl_from_value(int value, int material) {
  if (value > value_known_threshold) return {1000, 0, 0};
  if (value < -value_known_threshold) return {0, 0, 1000};
  const double x = std::clamp(material, 0, wdl_material_full) / double(wdl_material_full);
  // A midpoint below zero would make the two curves overlap and the draw share negative.
  const double a = std::max(quadratic(midpoint, x), 0.0);
  const double b = std::max(quadratic(width, x), 1.0);
  const int win = per_mille(1.0 / (1.0 + std::exp(-(value - a) / b)));
  const int loss = std::min(per_mille(1.0 / (1.0 + std::exp(-(-value - a) / b))), 1000 - win);
  return {win, 1000 - win - loss, loss};
}
