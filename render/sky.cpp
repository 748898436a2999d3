// The sky: one model of the object registry drawn as an actor of kind 20.
#include "engine/engine.h"
#include "render/cal3drender.h"
#include "render/render.h"
#include "world/world.h"

f32 g_SkyHeight = -39.37008f;

namespace {

void DestroySkies() {
  CActor* a = g_Actors;
  while (a) {
    CActor* next = a->next;
    if (a->objectKind == kKindSky) {
      Actor_Destroy(a);
      delete a;
    }
    a = next;
  }
}

}  // namespace

// The sky is looked up in the actor list each time: a level reset destroys
// every actor, the sky with them.
CActor* Sky_GetActor() {
  for (CActor* a = g_Actors; a; a = a->next)
    if (a->objectKind == kKindSky) return a;
  return nullptr;
}

CActor* Sky_Create(bool dusk, bool sea) {
  const char* name = dusk ? "skydusk" : (sea ? "skysea" : "sky");
  DestroySkies();
  Cal3DActor* tmpl = Cal3DActor_FindByName(name);
  if (!tmpl) {
    Console_Printf(L"Sky_Create(): no model \"%hs\"", name);
    return nullptr;
  }
  CActor* sky = Actor_Create(Gfx_GetDevice(), tmpl);
  if (!sky) return nullptr;
  sky->objectKind = kKindSky;
  sky->noShadow = 1;
  // Its pose, so that it can be drawn before the first actor update.
  Actor_UpdateAnimation(sky, 0.0f);
  return sky;
}

void Sky_Render() {
  CActor* sky = Sky_GetActor();
  if (!sky || !sky->calModel || !sky->modelTemplate || !sky->modelTemplate->renderable) return;
  Mat4 world = Actor_GetWorldMatrix(sky);
  world.m[3][1] += g_SkyHeight;
  // The sky carries its own light in its textures: unlit and never fogged.
  Cal3DDrawParams p;
  p.lit = false;
  p.fog = false;
  Actor_UpdatePose(sky);
  Cal3DRenderer_Draw(sky->modelTemplate->renderable, sky->calModel, world, p);
}
