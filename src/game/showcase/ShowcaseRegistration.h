#pragma once

namespace ra::game {

// The vehicle showcase's components: MainController, WheelController, TrackController, Trailer,
// TopDpwnCamera.
void RegisterShowcaseComponents();

}  // namespace ra::game
