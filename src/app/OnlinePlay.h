#pragma once
// How the autoplay bot plays online: not at all, the menu's random room, a private room of its
// own (whose code it logs), or the room with a given code. Read once from --multiplayer.

namespace ra::app {

enum class OnlinePlay { None, Random, Create, Join };

}  // namespace ra::app
