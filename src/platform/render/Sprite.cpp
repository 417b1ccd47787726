/*
 * Makes sprites, either over a given rectangle of a texture or over a whole image from the content
 * folder. Loading goes through the shared texture cache, so sprites of one file show the same
 * pixels.
 */
#include "platform/render/Sprite.h"

#include "platform/content/LoadContext.h"

namespace ra {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixelsPerUnit = pixelsPerUnit;
  s->border = border;
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name, std::string& error) {
  std::string file = name;
  // The length test comes first because size() - 4 would wrap around for a shorter name.
  if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
  auto tex = Texture2D::LoadShared(LoadContext::contentRoot() / "sprites" / file, error);
  if (!tex) return nullptr;
  auto s = Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
  s->name = name;
  return s;
}

Rect Sprite::uvRect() const {
  if (!texture) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // In a 128 pixel wide texture, x = 64 and width = 32 give 0.5 and 0.25.
  return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace ra
