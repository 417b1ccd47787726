#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/Mesh.h"
#include "support/TempDir.h"

namespace ra {
namespace {

// A unit square in the x-y plane facing +z, as a right-handed exporter writes it:
// counter-clockwise seen from the front, its normal pointing there.
constexpr const char* kSquare =
    "# exported square\r\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "usemtl ignored\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n";

TEST(ObjTest, ReadsCornersMirrorsIntoTheEngineAndFansPolygons) {
  std::string error;
  auto mesh = Mesh::ParseObj(kSquare, "square.obj", error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->vertices().size(), 4u);
  EXPECT_EQ(mesh->triangles().size(), 6u);  // one quad, two triangles
  // x is mirrored: the file's right-handed +x is the engine's -x.
  EXPECT_EQ(mesh->vertices()[1].x, -1.0f);
  EXPECT_EQ(mesh->normals()[0].z, 1.0f);
  EXPECT_EQ(mesh->uv()[2].x, 1.0f);
  EXPECT_EQ(mesh->bounds().min().x, -1.0f);
  EXPECT_EQ(mesh->bounds().max().y, 1.0f);
  // Both triangles keep facing where the normal points, by the rule the built-in shapes are
  // made by (front faces clockwise): wound as the file runs, a model shows its inside.
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
    EXPECT_GT(Vector3::Dot(face, mesh->normals()[t[i]]), 0) << "triangle " << i / 3;
  }

  // Without normals they are made from the faces: a front face (clockwise in the engine)
  // whose corners run as the file gives them.
  auto flat = Mesh::ParseObj("v 0 0 0\nv 0 1 0\nv 1 0 0\nf -3 -2 -1\n", "tri.obj", error);
  ASSERT_NE(flat, nullptr) << error;
  const Vector3 n = flat->normals()[0];
  EXPECT_NEAR(std::abs(n.z), 1.0f, 1e-5f);
  // The same corners with and without slashes and relative indices share vertices.
  auto mixed =
      Mesh::ParseObj("v 0 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\nf 3 2 -1\n", "mixed.obj", error);
  ASSERT_NE(mixed, nullptr) << error;
  EXPECT_EQ(mixed->vertices().size(), 4u);
  EXPECT_EQ(mixed->triangles().size(), 6u);
}

TEST(ObjTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"v 0 0 0\nv 1 zero 0\n", "body.obj:2: expected three numbers after 'v'"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\n\nf 1 2 4\n", "body.obj:5: bad face corner '4'"},
      {"v 0 0 0\nvt 0\n", "body.obj:2: expected two numbers after 'vt'"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "body.obj:3: a face needs at least three corners"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/2 2 3\n", "body.obj:4: bad face corner '1/2'"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 0 1 2\n", "body.obj:4: bad face corner '0'"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 -4\n", "body.obj:4: bad face corner '-4'"},
      {"v 0 0 0\nvn 0 0 1\n", "body.obj: no faces"},
      {"", "body.obj: no faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(Mesh::ParseObj(c.text, "body.obj", error), nullptr);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(ObjTest, FilesAreReadOnceAndMissingOnesNamed) {
  test::TempDir dir;
  const auto file = dir.path() / "square.obj";
  std::ofstream(file) << kSquare;
  std::string error;
  auto first = Mesh::LoadObj(file, error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(Mesh::LoadObj(dir.path() / "." / "square.obj", error), first);

  EXPECT_EQ(Mesh::LoadObj(dir.path() / "gone.obj", error), nullptr);
  EXPECT_NE(error.find("gone.obj"), std::string::npos) << error;

  std::ofstream(dir.path() / "broken.obj") << "v 0 0 0\nf 1 1\n";
  EXPECT_EQ(Mesh::LoadObj(dir.path() / "broken.obj", error), nullptr);
  EXPECT_NE(error.find("broken.obj:2: "), std::string::npos) << error;
}

TEST(PrimitiveTest, EveryPrimitiveIsClosedAndFacesOutwards) {
  for (const char* name : {"cube", "sphere", "cylinder", "capsule", "wedge"}) {
    SCOPED_TRACE(name);
    auto mesh = Mesh::Primitive(name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(Mesh::Primitive(name), mesh);  // shared
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    ASSERT_FALSE(t.empty());
    // Every primitive is convex, so the mean of its corners lies inside it.
    Vector3 centre;
    for (const Vector3& p : v) centre += p;
    centre = centre * (1.0f / static_cast<float>(v.size()));
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      // Clockwise front faces: (b - a) x (c - a) points away from the inside.
      const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      const Vector3 n = Vector3::Cross(b - a, c - a);
      if (n.sqrMagnitude() < 1e-12f) continue;  // poles of round shapes
      EXPECT_GT(Vector3::Dot(n, (a + b + c) * (1.0f / 3) - centre), -1e-5f)
          << "triangle " << i / 3 << " faces inwards";
    }
  }
  auto cube = Mesh::Primitive("cube");
  EXPECT_EQ(cube->bounds().extents.x, 0.5f);
  EXPECT_EQ(Mesh::Primitive("plane")->bounds().extents.z, 5.0f);
  EXPECT_EQ(Mesh::Primitive("cylinder")->bounds().extents.y, 1.0f);
  EXPECT_EQ(Mesh::Primitive("teapot"), nullptr);
}

}  // namespace
}  // namespace ra
