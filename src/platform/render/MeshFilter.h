#pragma once
// The mesh a MeshRenderer on the same object draws. Content names a primitive ("cube") or an
// OBJ file under content/ ("models/body.obj").

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Mesh.h"

namespace ra {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

}  // namespace ra
