// Stand-ins for game functions whose real versions are not built yet.
#include "game/game.h"

// Stands in for the in-game flag: no game runs.
bool Game_IsInGame() { return false; }
// Stands in for the game type.
i32 Game_GetType() { return 0; }
// Stands in for the practice flag.
bool Game_IsPracticeMode() { return false; }
// Stands in for the king-of-the-hill flag.
bool Game_IsKingOfTheHill() { return false; }
// Stands in for the game-over flag.
bool Game_IsGameOver() { return false; }
// Stands in for the death-view value.
f32 Game_GetDeathViewValue() { return 0; }
// Stands in for the level-complete test.
bool Game_IsLevelComplete() { return false; }
// Stands in for the players' actor updates.
void Players_UpdateActors(f32) {}
// Stands in for reading the players back from physics.
void Players_SyncFromPhysics() {}
// Stands in for the comms phrase timers.
void Players_UpdateCommsTimers(f32) {}
// Stands in for the per-frame rules.
void Game_UpdateRules(f32) {}
// Stands in for the king-of-the-hill update.
void Game_UpdateKingOfTheHill(f32) {}
// Stands in for the skill preview update.
void Game_UpdateSkill(bool) {}
// Stands in for the enemies' ground markers.
void Enemies_PlaceGroundMarkers() {}
// Stands in for the spawn point display.
void Level_MarkSpawnPoints() {}
// Stands in for clearing the players' character flags.
void Players_ClearCharacterFlags() {}
// Stands in for the camera focus point: the point used with nobody present.
Vec3 Players_GetFocusPoint() { return {39.37008f, 0.1f, 0.3937008f}; }
// Stands in for the first local player's slot.
i32 Players_GetFirstLocalSlot() { return -1; }
// Stands in for the first local player's pad.
i32 Players_GetFirstLocalPadIndex() { return -1; }
// Stands in for the any-player-alive test.
bool Players_AnyAlive() { return false; }
// Stands in for the tutorial's hold flag.
bool Tutorial_IsHolding() { return false; }
// Stands in for the rules' sound pitch value (bullet time): always normal pitch.
f32 Game_GetSoundPitch() { return 1.0f; }
