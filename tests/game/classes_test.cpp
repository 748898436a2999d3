// The class table: factors, weapons, models and texts, with the fallback row
// an out-of-range class (a corrupt profile) reads.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"

namespace {

TEST(Classes, FactorWeaponAndModelTable) {
  struct Row {
    i32 playerClass;
    f32 speed, healing, accuracy, armour, reload;
    i32 primary, secondary;
    const char* model;
    const wchar_t* name;
  };
  const Row rows[] = {
      {0, 1.1f, 0.9f, 1.2f, 0.8f, 1.0f, 8, 21, "hero", L"Sniper"},
      {1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 22, 15, "tyler", L"Gunner"},
      {2, 0.8f, 1.2f, 0.8f, 1.2f, 1.0f, 18, 6, "medic", L"Medic"},
      {3, 1.2f, 0.8f, 1.1f, 0.8f, 1.1f, 14, 19, "scout", L"Scout"},
      {7, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 18, 13, "hero", L"Sniper"},
      {-1, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 18, 13, "hero", L"Sniper"},
  };
  for (const Row& r : rows) {
    const i32 c = r.playerClass;
    EXPECT_FLOAT_EQ(Class_GetSpeedFactor(c), r.speed) << c;
    EXPECT_FLOAT_EQ(Class_GetHealingFactor(c), r.healing) << c;
    EXPECT_FLOAT_EQ(Class_GetAccuracyFactor(c), r.accuracy) << c;
    EXPECT_FLOAT_EQ(Class_GetArmorFactor(c), r.armour) << c;
    EXPECT_FLOAT_EQ(Class_GetReloadFactor(c), r.reload) << c;
    const f32 bars[kClassFactorCount] = {r.speed, r.healing, r.accuracy, r.armour, r.reload};
    for (i32 f = 0; f < kClassFactorCount; ++f) EXPECT_FLOAT_EQ(Class_GetFactor(c, f), bars[f]) << c << " " << f;
    EXPECT_EQ(Class_GetPrimaryWeapon(c), r.primary) << c;
    EXPECT_EQ(Class_GetSecondaryWeapon(c), r.secondary) << c;
    EXPECT_STREQ(Class_GetModel(c), r.model) << c;
    EXPECT_EQ(std::wstring(Class_GetName(c)), r.name) << c;
    EXPECT_FALSE(std::wstring(Class_GetDescription(c)).empty()) << c;
    EXPECT_FALSE(std::wstring(Class_GetAbilityText(c)).empty()) << c;
  }
  // The fallback shows the Sniper's texts.
  EXPECT_EQ(std::wstring(Class_GetDescription(7)), Class_GetDescription(0));
  EXPECT_EQ(std::wstring(Class_GetAbilityText(7)), L"Cloak: +50% weapon range and damage");
  EXPECT_FLOAT_EQ(Class_GetFactor(0, 5), 1.0f);
  EXPECT_FLOAT_EQ(Class_GetFactor(0, -1), 1.0f);
  EXPECT_EQ(std::wstring(Class_GetFactorLabel(2)), L"Targeting Accuracy");
  EXPECT_EQ(std::wstring(Class_GetFactorLabel(5)), L"");
  EXPECT_EQ(std::wstring(Class_GetFactorHelp(4)), L"Affects the default player weapon reload speed.");
}

TEST(Classes, ModelNamesMapBack) {
  EXPECT_EQ(Class_FromModel("hero"), 0);
  EXPECT_EQ(Class_FromModel("Tyler"), 1);
  EXPECT_EQ(Class_FromModel("medic"), 2);
  EXPECT_EQ(Class_FromModel("SCOUT"), 3);
  EXPECT_EQ(Class_FromModel("zombiefat"), -1);
  EXPECT_EQ(Class_FromModel(nullptr), -1);
}

}  // namespace
