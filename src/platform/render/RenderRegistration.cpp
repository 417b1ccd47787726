/*
 * Connects JSON content to the render components. RegisterRenderComponents first adds the asset
 * kinds a background scene load can decode ahead, then the names of the enum values, then each
 * component with the keys its fields are read from. Each asset kind pairs a test, which tells
 * whether a string names such an asset, with a loader that does the work early. The loaders drop
 * both result and error text, because the field's own codec reads the same name later and reports
 * a failure there.
 */
#include "platform/render/RenderRegistration.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/content/AssetKinds.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/LoadContext.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/TrailRenderer.h"

namespace ra {

// This specialisation has to stand above RegisterRenderComponents, since binding
// &ParticleSystem::bursts there needs a way to read one ParticleBurst.
template <>
struct FieldCodec<ParticleBurst> {
  static bool Read(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Expected("a burst {\"time\": seconds, \"count\": n}", j);
    // Reading goes on after a bad key, so one pass over the burst reports every mistake in it. On
    // failure `out` may already hold the values that did parse.
    bool ok = true;
    for (auto& [key, value] : j.items()) {
      // Lives for one iteration, so both a bad value and an unknown key are reported under this
      // key's path.
      LoadContext::PathScope at(ctx, key);
      if (key == "time") {
        // Read stands left of && on purpose: with `ok` first, a failure earlier in the object
        // would skip reading this value and hide its errors.
        ok = FieldCodec<float>::Read(value, out.time, ctx) && ok;
      } else if (key == "count") {
        ok = FieldCodec<int>::Read(value, out.count, ctx) && ok;
      } else {
        ctx.Error("unknown burst key '" + key + "'; a burst has \"time\" and \"count\"");
        ok = false;
      }
    }
    // A key that is absent leaves its member as the caller passed it in, so an empty object is
    // accepted and changes nothing.
    return ok;
  }
};

namespace {

// The size test comes first because the subtraction is unsigned and would wrap for a short string.
// "cube" against ".jpeg" stops at 4 >= 5; "a.png" against ".png" compares from position 1. Case
// matters, so "A.PNG" does not match ".png".
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Uses the error_code overload, so a missing or unreachable path answers false instead of
// throwing. A directory is false too.
bool IsContentFile(const std::filesystem::path& relative) {
  std::error_code ec;
  return std::filesystem::is_regular_file(LoadContext::contentRoot() / relative, ec);
}

// What a background scene load decodes ahead: the same names the codecs in RenderCodecs.h
// read, through the same caches.
void RegisterAssetKinds() {
  // The extension is tested before the disk is touched, so strings that are plainly something else
  // cost no file lookup.
  AssetKinds::Add({"image",
                   [](std::string_view s) {
                     return (EndsWith(s, ".png") || EndsWith(s, ".jpg") || EndsWith(s, ".jpeg")) &&
                            IsContentFile(s);
                   },
                   [](std::string_view s) {
                     std::string error;
                     Texture2D::LoadShared(LoadContext::contentRoot() / s, error);
                   }});
  // A sprite may be named with or without its extension: "diamond" and "diamond.png" both test
  // sprites/diamond.png. The loader passes the name on as it was written.
  AssetKinds::Add({"sprite",
                   [](std::string_view s) {
                     const std::string file(s);
                     return IsContentFile("sprites/" +
                                          (EndsWith(s, ".png") ? file : file + ".png"));
                   },
                   [](std::string_view s) {
                     std::string error;
                     Sprite::Load(std::string(s), error);
                   }});
  // Primitive names are tried before the disk; any other name must end in .obj and exist under the
  // content root.
  AssetKinds::Add({"mesh",
                   [](std::string_view s) {
                     return Mesh::Primitive(s) != nullptr ||
                            (EndsWith(s, ".obj") && IsContentFile(s));
                   },
                   [](std::string_view s) {
                     std::string error;
                     // The loader picks by extension alone, while the test above asks for a
                     // primitive first.
                     auto mesh = EndsWith(s, ".obj")
                                     ? Mesh::LoadObj(LoadContext::contentRoot() / s, error)
                                     : Mesh::Primitive(s);
                     // Called for the work it does ahead of time, as its result is dropped here. A
                     // failed load gives null and is skipped.
                     if (mesh) mesh->gpuData();
                   }});
  // The test asks the material library rather than the disk, since a material is an entry in a
  // shared file and has none of its own.
  AssetKinds::Add({"material", [](std::string_view s) { return MaterialLibrary::Defines(s); },
                   [](std::string_view s) {
                     std::string error;
                     MaterialLibrary::Find(s, error);
                   }});
}

}  // namespace

// The strings are what content files spell, so changing one breaks existing content, while a C++
// member can be renamed freely as long as its key here stays the same.
void RegisterRenderComponents() {
  RegisterAssetKinds();
  RegisterEnum<CameraClearFlags>({{"SolidColor", static_cast<int>(CameraClearFlags::SolidColor)},
                                  {"Depth", static_cast<int>(CameraClearFlags::Depth)},
                                  {"Nothing", static_cast<int>(CameraClearFlags::Nothing)}});
  RegisterEnum<ParticleShape>({{"Sphere", static_cast<int>(ParticleShape::Sphere)},
                               {"Hemisphere", static_cast<int>(ParticleShape::Hemisphere)},
                               {"Cone", static_cast<int>(ParticleShape::Cone)}});
  RegisterEnum<ParticleStopAction>({{"None", static_cast<int>(ParticleStopAction::None)},
                                    {"Disable", static_cast<int>(ParticleStopAction::Disable)},
                                    {"Destroy", static_cast<int>(ParticleStopAction::Destroy)}});

  auto& r = ComponentRegistry::Get();
  r.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth);
  r.Add<MeshFilter>("MeshFilter").Field("mesh", &MeshFilter::mesh);
  // The key "material" fills sharedMaterial, not the private copy that Renderer::material() makes,
  // so objects naming the same material can go on sharing it. Trails and particle systems do
  // likewise.
  r.Add<MeshRenderer>("MeshRenderer").Field("material", &MeshRenderer::sharedMaterial);
  r.Add<Light>("Light").Field("color", &Light::color).Field("intensity", &Light::intensity);
  r.Add<TrailRenderer>("TrailRenderer")
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .Field("emitting", &TrailRenderer::emitting)
      .Field("material", &TrailRenderer::sharedMaterial);
  // The type of each member selects its codec, so `shape` and `stopAction` go by the enum names
  // registered above and `bursts` by the ParticleBurst codec.
  r.Add<ParticleSystem>("ParticleSystem")
      .Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("endColor", &ParticleSystem::endColor)
      .Field("endSize", &ParticleSystem::endSize)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("velocityScale", &ParticleSystem::velocityScale)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("stopAction", &ParticleSystem::stopAction)
      .Field("material", &ParticleSystem::sharedMaterial);
}

}  // namespace ra
