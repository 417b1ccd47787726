/*
 * Keeps one ambient colour for the whole process, a dim bluish grey until set.
 */
#include "platform/render/Light.h"

namespace ra {

namespace {
Color g_ambient{0.35f, 0.35f, 0.4f, 1.0f};
}  // namespace

Color RenderSettings::ambientLight() { return g_ambient; }
void RenderSettings::SetAmbientLight(Color c) { g_ambient = c; }

}  // namespace ra
