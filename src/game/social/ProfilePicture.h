#pragma once
// Profile pictures from the social network: a graph query ("me/picture?type=med",
// "<user id>/picture?type=med") decoded into a texture, and the sprite the game shows it with
// (the whole texture, pivot at its lower-left corner).

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Coroutine.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace ra::game {

// The query of a user's medium picture.
std::string PictureQuery(const std::string& userId);

// A routine for the caller to start: `done` gets the picture, or null when the request failed
// or did not bring an image (logged). Nothing reaches `done` once the caller is gone.
Coroutine FetchProfilePicture(std::string query,
                              std::function<void(std::shared_ptr<Texture2D>)> done);

std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture2D> texture);

}  // namespace ra::game
