#pragma once
// Registers the render components and their fields with the content registry, so scenes and
// templates can use them. Call once during start-up, before content loads.
//
// Every behaviour also takes "enabled".
//
//   Camera          fieldOfView, orthographic, orthographicSize, nearClipPlane,
//                   farClipPlane, clearFlags ("SolidColor", "Depth", "Nothing"),
//                   backgroundColor, cullingMask (bit mask, -1 all), depth
//   MeshFilter      mesh
//   MeshRenderer    material
//   Light           color, intensity
//   TrailRenderer   time, startWidth, endWidth, startColor, endColor, minVertexDistance,
//                   emitting, material
//   ParticleSystem  duration, looping, playOnAwake, startLifetime, startSpeed, startSize
//                   ([min, max] each), startColor, endColor, endSize, gravityModifier,
//                   velocityScale, maxParticles, rateOverTime, bursts ([{"time": 0,
//                   "count": 30}]), shape ("Sphere", "Hemisphere", "Cone"), shapeRadius,
//                   shapeAngle, stopAction ("None", "Disable", "Destroy"), material

namespace ra {

void RegisterRenderComponents();

}  // namespace ra
