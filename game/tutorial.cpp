// The tutorial's step machine: 19 instruction texts, most on a timer, a few
// waiting for the player to do what they ask.
#include "engine/engine.h"
#include "game/game.h"
#include "hud/hud.h"
#include "menu/menu.h"
#include "render/render.h"
#include "world/world.h"

TutorialFlags g_TutorialFlags;
u8 g_TutorialOpening = 0;

namespace {

constexpr i32 kLastStep = 19;
constexpr f32 kFirstDelay = 6.0f;
constexpr f32 kStepTime = 10.0f;
constexpr f32 kMarkerLife = 8.0f;

i32 g_step = 0;
f32 g_timer = kFirstDelay;

const wchar_t* const kTexts[kLastStep] = {
    L"USE ARROW KEYS OR WASD TO MOVE",
    L"LEFT MOUSE: MELEE ATTACK/FIRE PRIMARY WEAPON",
    L"RIGHT MOUSE: KICK. YOU WILL TARGET ATTACKS TOWARDS THE CROSSHAIRS",
    L"MOUSE WHEEL OR PAGEUP/DOWN TO SET CAMERA HEIGHT",
    L"PICK UP ITEMS BY WALKING OVER THEM - THIS IS A CRATE OF GRENADES",
    L"YOU CAN CARRY A MAXIMUM OF 15 GRENADES AT ANY TIME",
    L"RIGHT CLICK TO USE GRENADES",
    L"GRENADES KILL OR WOUND ANY NEARBY ENEMIES",
    L"KILLING GIVES YOU EXPERIENCE POINTS",
    L"EARN ENOUGH EXPERIENCE AND GAIN A NEW EXPERIENCE LEVEL",
    L"PICK UP ADDITIONAL POWERUPS AND WEAPONRY TO SURVIVE",
    L"HIT E KEY TO ROLL AND BREAK AWAY WHEN CORNERED",
    L"JUMPING DEPLETES YOUR STAMINA WHICH AUTOMATICALLY REGENERATES",
    L"NOW KILL ENOUGH TO REACH EXPERIENCE LEVEL ONE",
    L"HIT F KEY TO LOCK OR UNLOCK YOUR CURRENT WEAPON",
    L"YOU REACHED A NEW LEVEL: PRESS SPACE TO PAUSE AND PICK A PERK",
    L"ANY PERK YOU SELECT STAYS ACTIVE THROUGHOUT THE LEVEL",
    L"CUSTOMIZE YOURSELF WITH PERKS INTO THE PERFECT FIGHTER",
    L"YOU ARE NOW READY TO FIGHT!",
};

// The step may end only once the player has done what it asks.
bool StepMayEnd(i32 step) {
  switch (step) {
    case 4: return g_TutorialFlags.grenadesOffered != 0;
    case 7: return g_TutorialFlags.grenadeUsed != 0;
    case 15: return g_TutorialFlags.levelReached != 0;
    case 16: return g_TutorialFlags.perkPicked != 0;
    default: return step < kLastStep;
  }
}

void PlaceMarker(const char* texture, const Vec2& at) {
  Marker_Create(at.x, at.y, Texture_Load(texture), kMarkerLife);
}

void EnterStep(i32 step) {
  if (step == 4) g_TutorialOpening = 0;
  Vec2 panel{0, 0};
  if (step == 9 || step == 10) Hud_GetPlayerPanelPos(0, &panel);
  if (step == 9) PlaceMarker("textures\\gui\\tutarrow1.tga", {panel.x + 120, panel.y + 75});
  if (step == 10) PlaceMarker("textures\\gui\\tutarrow2.tga", {panel.x + 16, panel.y + 100});
  if (step == 13) {
    Vec2 prompt{0, 0};
    Hud_GetPromptPos(0, &prompt, nullptr);
    PlaceMarker("textures\\gui\\tutarrow1.tga", {prompt.x - 76, prompt.y - 28});
  }
}

}  // namespace

void Tutorial_Reset() {
  g_step = 0;
  g_timer = kFirstDelay;
  g_TutorialFlags = TutorialFlags{};
  g_TutorialOpening = 1;
}

i32 Tutorial_GetStep() { return g_step; }

const wchar_t* Tutorial_GetText(i32 step) {
  if (step < 1 || step > kLastStep) return nullptr;
  if (step == 5 && g_TutorialFlags.grenadesTaken) return L"PICK UP ITEMS BY WALKING OVER THEM";
  return kTexts[step - 1];
}

void Tutorial_Update(f32 dt) {
  if (Game_GetType() != kGameTutorial || Players_FirstLocalIndex() < 0) return;
  const bool dismissed = g_HaltChoice != 0;
  if (dismissed) g_TutorialOpening = 0;
  g_timer -= dt;
  if (g_timer > 0) return;
  if (!StepMayEnd(g_step)) return;
  ++g_step;
  g_timer = kStepTime;
  if (dismissed) {
    Hud_AddMessage(Tutorial_GetText(g_step), 11, 4.0f);
    Game_SetHalted(0);
  } else {
    // The game stands still while the menus show the step.
    Game_SetHalted(1);
  }
  Console_Printf(L"Tutorial step %d", g_step);
  EnterStep(g_step);
}
