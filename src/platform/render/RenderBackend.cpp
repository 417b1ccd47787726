/*
 * Holds the one active backend as a non-owning pointer, which a backend clears on destruction if
 * it is still the active one.
 */
#include "platform/render/RenderBackend.h"

namespace ra {

namespace {
RenderBackend* g_active = nullptr;
}  // namespace

RenderBackend* RenderBackend::active() { return g_active; }
void RenderBackend::SetActive(RenderBackend* backend) { g_active = backend; }

RenderBackend::~RenderBackend() {
  if (g_active == this) g_active = nullptr;
}

}  // namespace ra
