#include "platform/render/RenderRegistration.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/TrailRenderer.h"

namespace ra {

template <>
struct FieldCodec<ParticleBurst> {
  static bool Read(const nlohmann::json& j, ParticleBurst& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Expected("a burst {\"time\": seconds, \"count\": n}", j);
    bool ok = true;
    for (auto& [key, value] : j.items()) {
      LoadContext::PathScope at(ctx, key);
      if (key == "time") {
        ok = FieldCodec<float>::Read(value, out.time, ctx) && ok;
      } else if (key == "count") {
        ok = FieldCodec<int>::Read(value, out.count, ctx) && ok;
      } else {
        ctx.Error("unknown burst key '" + key + "'; a burst has \"time\" and \"count\"");
        ok = false;
      }
    }
    return ok;
  }
};

void RegisterRenderComponents() {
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
