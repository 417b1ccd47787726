/*
 * Fetches a picture by graph query, decodes it and wraps it in a sprite, with null as the one sign
 * of failure.
 */
#include "game/social/ProfilePicture.h"

#include <utility>

#include "platform/engine/Debug.h"
#include "platform/services/SocialClient.h"

namespace ra::game {

std::string PictureQuery(const std::string& userId) { return userId + "/picture?type=med"; }

// `query` is taken by value because the coroutine still needs it after the wait, when the caller's
// string may be gone.
Coroutine FetchProfilePicture(std::string query,
                              std::function<void(std::shared_ptr<Texture2D>)> done) {
  const SocialClient::GraphResult r = co_await SocialClient::API(query);
  if (!r.error.empty()) {
    done(nullptr);
    co_return;
  }
  auto texture = std::make_shared<Texture2D>(1, 1);
  std::string error;
  if (!texture->LoadImage({r.image.begin(), r.image.end()}, &error)) {
    Debug::LogWarning("the social network's picture \"" + query + "\" is not an image: " + error);
    done(nullptr);
    co_return;
  }
  done(std::move(texture));
}

std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture2D> texture) {
  // The size is read before the move below empties `texture`, which must not be null here.
  const Rect whole{0, 0, static_cast<float>(texture->width()),
                   static_cast<float>(texture->height())};
  return Sprite::Create(std::move(texture), whole, {0, 0});
}

}  // namespace ra::game
