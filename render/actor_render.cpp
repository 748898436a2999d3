// Drawing actors through their templates' skinned-model renderables.
#include "render/cal3drender.h"
#include "render/render.h"
#include "world/world.h"

void Actor_Render(CActor* actor, i32, i32) {
  if (!actor || !actor->calModel || !actor->modelTemplate) return;
  Cal3DRenderableActor* r = actor->modelTemplate->renderable;
  if (!r) return;
  // The technique is chosen per draw: the renderable is shared by every
  // actor of the template.
  const bool weakBoss = Actor_IsBoss(actor) && actor->health <= 75.0f;
  const bool alt = actor->health <= 0 || actor->objectKind == kKindVictimNpc || weakBoss;
  Cal3DRenderable_SetAltTechnique(r, alt ? 1 : 0);

  Cal3DDrawParams p;
  p.tint = actor->tint;
  const RegObject* def = Actor_GetDefinition(actor);
  p.fog = LevelRender_IsFogEnabled() && !(def && (def->flags & kRegNoFog));
  Actor_UpdatePose(actor);
  Cal3DRenderer_Draw(r, actor->calModel, Actor_GetWorldMatrix(actor), p);
}

void Actors_Render(u8 players) {
  for (CActor* a = g_Actors; a; a = a->next) {
    if (a->objectKind == kKindSky) continue;
    const bool player = Actor_IsPlayerCharacter(a);
    if (player != (players != 0)) continue;
    if (player) {
      Actor_UpdateWeaponSubmeshes(a);
    } else if (!a->onScreen) {
      continue;
    }
    Actor_Render(a, 0, 0);
  }
}
