// Character controllers, rigid bodies, the ground plane and the level's
// collision mesh, in world units at this border and metres inside.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/engine.h"
#include "world/physics_internal.h"

ControllerHitReport g_ControllerHitReport;

namespace {

// The lowest a controller's foot may be put, in metres.
constexpr f32 kMinFootMetres = 0.01f;

phys::Vec3 Metres(const Vec3& v) { return {v.x * kMetersPerInch, v.y * kMetersPerInch, v.z * kMetersPerInch}; }

// The SDK's rotation is the transposed upper 3x3 of a row-vector matrix.
phys::Mat33 RotationOf(const Mat4* m) {
  phys::Mat33 r;
  if (!m) return r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m->m[j][i];
  return r;
}

}  // namespace

// ---- Hit report --------------------------------------------------------------------

phys::ControllerAction ControllerHitReport::onShapeHit(const phys::ControllerShapeHit& hit) {
  if (!hit.shape) return phys::ControllerAction::None;
  u16 group = hit.shape->getGroup();
  if (group == kPhysicsGroupDebris || group == kPhysicsGroupLevel) return phys::ControllerAction::None;
  phys::Actor& actor = hit.shape->getActor();
  if (!actor.isDynamic()) return phys::ControllerAction::None;
  // Only a level push: a hit with any vertical part pushes nothing.
  if (hit.dir.y == 0.0f) {
    f32 k = actor.getMass() * hit.length * 5.0f * kInchesPerMeter;
    actor.addForceAtLocalPos({hit.dir.x * k, hit.dir.y * k, hit.dir.z * k}, {0, 0, 0}, phys::ForceMode::Impulse, true);
  }
  return phys::ControllerAction::None;
}

// ---- Controllers -----------------------------------------------------------------

NxController* Physics_CreateCharacterController(const Vec3* position, const Vec3* halfExtents) {
  if (!position || !halfExtents || !g_PhysicsScene || !g_ControllerManager) return nullptr;
  phys::Vec3 half = Metres(*halfExtents);
  phys::BoxControllerDesc desc;
  desc.position = {position->x * kMetersPerInch, position->y * kMetersPerInch + half.y, position->z * kMetersPerInch};
  desc.upDirection = 1;
  desc.slopeLimit = std::cos(60.0f * kDegToRad);
  desc.skinWidth = 0.05f;
  desc.stepOffset = 0.35f;
  desc.callback = &g_ControllerHitReport;
  desc.interactionFlag = phys::InteractionMode::Include;
  desc.userData = nullptr;
  desc.extents = half;  // each controller keeps its own
  NxController* c = g_ControllerManager->createController(g_PhysicsScene, desc);
  if (!c) Console_Printf(L"Physics_CreateCharacterController(): Failed");
  return c;
}

u32 Physics_MoveControllerMasked(NxController* controller, const Vec3& displacementMetres, u32 groupMask,
                                 f32 extraLiftMetres) {
  if (!controller) return 0;
  f64 footMetres = controller->getPosition().y - controller->getExtents().y;
  phys::Vec3 d{displacementMetres.x, displacementMetres.y, displacementMetres.z};
  // Airborne characters sink 1 cm a move; there is no other gravity for them.
  if (footMetres > kMinFootMetres) d.y -= 0.01f;
  if (extraLiftMetres != 0) d.y += extraLiftMetres;
  u32 flags = 0;
  controller->move(d, groupMask, 0.0001f, &flags, 0.5f);
  return flags;
}

u32 Physics_MoveController(NxController* controller, const Vec3& displacement) {
  return Physics_MoveControllerMasked(controller, displacement * kMetersPerInch,
                                      (1u << kPhysicsGroupLevel) | (1u << kPhysicsGroupBlocks), 0);
}

void Physics_SetControllerPosition(NxController* controller, const Vec3& foot) {
  if (!controller) return;
  phys::Vec3 p = Metres(foot);
  if (!(p.y >= kMinFootMetres)) p.y = kMinFootMetres;  // also catches NaN
  controller->setPosition({p.x, static_cast<f64>(p.y) + controller->getExtents().y, p.z});
}

Vec3* Physics_GetControllerPosition(Vec3* out, NxController* controller) {
  if (!out) return out;
  if (!controller) {
    *out = Vec3{};
    return out;
  }
  const phys::DVec3& c = controller->getPosition();
  *out = {static_cast<f32>(c.x * kInchesPerMeter),
          static_cast<f32>((c.y - controller->getExtents().y) * kInchesPerMeter),
          static_cast<f32>(c.z * kInchesPerMeter)};
  return out;
}

void Physics_ReleaseController(NxController* controller) {
  if (controller && g_ControllerManager) g_ControllerManager->releaseController(*controller);
}

// ---- Bodies --------------------------------------------------------------------------

NxActor* Physics_CreateActor(const Vec3* position, const Mat4* rotation, i32 shapeKind, f32 density, f32 sizeX,
                             f32 sizeY, f32 sizeZ, u8 characterFlag) {
  if (!position || !g_PhysicsScene) return nullptr;
  phys::ActorDesc desc;
  desc.globalPose.R = RotationOf(rotation);
  desc.globalPose.t = Metres(*position);
  f32 sx = sizeX * kMetersPerInch, sy = sizeY * kMetersPerInch, sz = sizeZ * kMetersPerInch;
  phys::ShapeDesc shape;
  bool hasShape = true;
  switch (shapeKind) {
    case kPhysicsShapeBox:
      shape = phys::ShapeDesc::Box({sx / 2, sy / 2, sz / 2});
      break;
    case kPhysicsShapeSphere:
      shape = phys::ShapeDesc::Sphere(sx / 2);
      break;
    case kPhysicsShapeCapsule:
      shape = phys::ShapeDesc::Capsule(sx / 2, sy);
      break;
    default:
      hasShape = false;
      break;
  }
  if (hasShape) {
    shape.group = characterFlag ? kPhysicsGroupBlocks : kPhysicsGroupDebris;
    desc.shapes.push_back(shape);
  }
  phys::BodyDesc body;
  body.angularDamping = 0.5f;
  if (density != 0) {
    desc.body = &body;
    desc.density = density;
  }
  if (!desc.isValid()) Console_Printf(L"   Warning: Invalid actor desc");
  return g_PhysicsScene->createActor(desc);
}

void Physics_CreateGroundPlane() {
  if (!g_PhysicsScene) return;
  phys::ActorDesc desc;
  phys::ShapeDesc plane = phys::ShapeDesc::Plane();
  plane.group = kPhysicsGroupLevel;
  desc.shapes.push_back(plane);
  if (!g_PhysicsScene->createActor(desc)) Console_Printf(L"   createActor(): Failed to create ground plane");
}

NxActor* Physics_CreateCollisionMeshFromCal3D(const Mat4* transform, const CollisionMeshSource* mesh, u16 group) {
  if (!mesh || !g_PhysicsScene || !g_PhysicsSdk) return nullptr;
  Console_Printf(L"%d %d %d", static_cast<i32>(mesh->faceCount), static_cast<i32>(mesh->vertexCount),
                 static_cast<i32>(mesh->attributeCount));
  if (!mesh->vertices || !mesh->indices || mesh->vertexStride < 12 || mesh->vertexCount == 0 || mesh->faceCount == 0) {
    Console_Printf(L"   Physics_CreateCollisionMeshFromCal3D(): CookTriangleMesh failed");
    return nullptr;
  }
  std::vector<f32> points(static_cast<size_t>(mesh->vertexCount) * 3);
  const auto* src = static_cast<const u8*>(mesh->vertices);
  for (u32 i = 0; i < mesh->vertexCount; ++i) {
    f32 p[3];
    std::memcpy(p, src + static_cast<size_t>(i) * mesh->vertexStride, sizeof(p));
    for (int k = 0; k < 3; ++k) points[i * 3 + k] = p[k] * kMetersPerInch;
  }
  std::vector<u32> indices(static_cast<size_t>(mesh->faceCount) * 3);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = mesh->indices[i];

  phys::TriangleMeshDesc desc;
  desc.numVertices = mesh->vertexCount;
  desc.numTriangles = mesh->faceCount;
  desc.pointStrideBytes = 12;
  desc.triangleStrideBytes = 12;
  desc.points = points.data();
  desc.triangles = indices.data();
  desc.flags = 0;
  desc.convexEdgeThreshold = 0.001f;
  MemoryWriteBuffer cooked;
  bool ok = Cooking_CookTriangleMesh(desc, cooked);
  if (!ok) {
    Console_Printf(L"   Physics_CreateCollisionMeshFromCal3D(): CookTriangleMesh failed");
    return nullptr;
  }
  MemoryReadBuffer reader(cooked.data, cooked.currentSize);
  phys::TriangleMesh* triangles = g_PhysicsSdk->createTriangleMesh(reader);
  NxActor* actor = nullptr;
  if (triangles) {
    // The level never moves: a static actor, so no impact can shift it.
    phys::ActorDesc ad;
    ad.shapes.push_back(phys::ShapeDesc::MeshShape(triangles));
    ad.globalPose.R = RotationOf(transform);
    if (transform) ad.globalPose.t = {transform->m[3][0] * kMetersPerInch, transform->m[3][1] * kMetersPerInch,
                                      transform->m[3][2] * kMetersPerInch};
    actor = g_PhysicsScene->createActor(ad);
    g_PhysicsSdk->releaseTriangleMesh(*triangles);  // the shape keeps it while the actor lives
  }
  if (!actor) {
    Console_Printf(L"   Physics_CreateCollisionMeshFromCal3D(): createActor failed");
    return nullptr;
  }
  actor->userData = nullptr;
  if (group != 0)
    for (u32 i = 0; i < actor->getNbShapes(); ++i) actor->getShapes()[i]->setGroup(group);
  return actor;
}

void Physics_AddForceAtPos(NxActor* body, const Vec3* impulse, const Vec3* position) {
  if (!g_PhysicsScene || !body || !impulse) return;
  phys::Vec3 at = position ? Metres(*position) : phys::Vec3{};
  body->addForceAtPos(Metres(*impulse), at, phys::ForceMode::Impulse, true);
}

void Physics_GetActorWorldMatrix(Mat4* out, NxActor* body) {
  if (!out) return;
  *out = Mat4_Identity();
  if (!g_PhysicsScene || !body) return;
  phys::Pose pose = body->getGlobalPose();
  Mat4 rot = Mat4_Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot.m[i][j] = pose.R.m[j][i];
  // Stand the Z-up models upright: the turn about x comes first.
  *out = Mat4_Multiply(Mat4_RotationX(1.5707964f), rot);
  out->m[3][0] = pose.t.x * kInchesPerMeter;
  out->m[3][1] = pose.t.y * kInchesPerMeter;
  out->m[3][2] = pose.t.z * kInchesPerMeter;
}

void Physics_ReleaseActor(NxActor* body) {
  if (g_PhysicsScene && body) g_PhysicsScene->releaseActor(*body);
}

void Physics_SetShapeGroups(NxActor* body, u16 group) {
  if (!g_PhysicsScene || !body) return;
  for (u32 i = body->getNbShapes(); i-- > 0;) body->getShapes()[i]->setGroup(group);
}

u16 Physics_GetShapeGroup(NxActor* body) {
  if (!g_PhysicsScene || !body || body->getNbShapes() == 0) return 0;
  return body->getShapes()[0]->getGroup();
}
