#include "platform/physics/WheelFrictionCurve.h"

#include <cmath>

namespace ra {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value;
  if (s >= asymptoteSlip && asymptoteSlip > extremumSlip) {
    value = asymptoteValue;
  } else if (s < extremumSlip) {
    const float t = s / extremumSlip;  // extremumSlip > 0 here
    value = extremumValue * t * (2.0f - t);
  } else if (asymptoteSlip > extremumSlip) {
    const float u = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
  } else {
    // A curve whose asymptote does not lie beyond its extremum holds the extremum value.
    value = extremumValue;
  }
  return value * stiffness;
}

}  // namespace ra
