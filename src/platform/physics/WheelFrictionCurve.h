#pragma once
// WheelFrictionCurve: how much grip a tyre gives for how much it slips, in one direction
// (forward or sideways). Slip in, a force coefficient out; the force is that coefficient
// times the wheel's load (N).
//
//   value
//     |      ex
//   ev|     .--.           the rise to the extremum is a parabola with zero slope at the top,
//     |    /    '.  as     then a smooth step down (or up) to the asymptote, flat beyond it.
//   av|   /       '--------
//     |  /
//     +-------------------- |slip|
//        extremumSlip  asymptoteSlip
//
// `stiffness` multiplies the values; 0 turns the curve off. The curve is symmetric in slip.

namespace ra {

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Force coefficient at `slip` (either sign), stiffness applied. Never negative for
  // non-negative values.
  float Evaluate(float slip) const;

  // The engine's defaults for a new wheel; not the stiff curve the game gives its player.
  static constexpr WheelFrictionCurve DefaultForward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
  static constexpr WheelFrictionCurve DefaultSideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }
};

}  // namespace ra
