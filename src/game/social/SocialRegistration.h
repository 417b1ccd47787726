#pragma once

namespace ra::game {

// Registers the social components (sign-in, push, friends, search, alert, leaderboard, ads,
// sharing) with the component registry.
void RegisterSocialComponents();

}  // namespace ra::game
