// The skinned-model renderer's own drawing call, shared by the actor and
// sky draws.
#pragma once

#include "render/render.h"

class CalModel;

struct Cal3DDrawParams {
  const f32* tint = nullptr;  // two RGBA colours (CActor::tint), null: white
  bool fog = false;
  bool lit = true;
};

// Draws every visible submesh of the model with the world matrix, skinned
// on the device (the renderable's hardware model) or on the processor.
void Cal3DRenderer_Draw(Cal3DRenderableActor* renderable, CalModel* model, const Mat4& world,
                        const Cal3DDrawParams& params);
