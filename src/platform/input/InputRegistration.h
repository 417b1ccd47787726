#pragma once
// Makes the input types usable in content files: KeyCode fields read key names ("Space",
// "h"). Call once during start-up, before content loads.

namespace ra {

void RegisterInputComponents();

}  // namespace ra
