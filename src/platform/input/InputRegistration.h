#pragma once
// Makes the input types usable in content files: a KeyCode field reads the key's enumerator
// name, letter case included ("Space", "H", "LeftArrow", "Alpha1"). Call once during
// start-up, before content loads.

namespace ra {

void RegisterInputComponents();

}  // namespace ra
