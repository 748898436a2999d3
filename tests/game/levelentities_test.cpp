// The level's entity nodes, a user-made level's "map.txt" and the list of
// user-made levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "game/game.h"
#include "platform/system/system.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "support/test_support.h"

namespace {

bool LogHas(const std::wstring& text) { return Console_Contains(text); }

class LevelEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedData_ = Sys_GetDataDir();
    Game_ResetState();
    Console_Clear();
    g_SpawnTable = SpawnTable{};
    g_LevelEntities = LevelEntities{};
    LevelRender_ResetLight();
  }
  void TearDown() override {
    Level_SetEntityScene(nullptr);
    Sys_SetDataDir(savedData_);
    Game_ResetState();
    LevelRender_ResetLight();
  }
  void Node(const char* name, Vec3 p) {
    LevelHelper h;
    std::snprintf(h.name, sizeof h.name, "%s", name);
    h.position = p;
    scene_.helpers.push_back(h);
  }
  std::string savedData_;
  LevelMesh scene_;
};

}  // namespace

TEST_F(LevelEntitiesTest, NodesTurnAndMoveWithTheLevelToTheGround) {
  Game_SetType(kGameFreePlay);
  Game_SetCustomLevelIndex(0);
  Vec3 p;
  Level_TransformNode(Vec3{100, 5, 0}, &p);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(p.z), 100.0f, 1e-3f) << "a quarter turn puts x on z";
  EXPECT_NEAR(p.x, 669.2913f, 1e-3f);
  // The level mesh stands in the same frame.
  const Vec3 m = Vec3_TransformCoord(Vec3{100, 0, 0}, Level_NodeWorldMatrix());
  EXPECT_NEAR(m.x, p.x, 1e-3f);
  EXPECT_NEAR(m.z, p.z, 1e-3f);
}

TEST_F(LevelEntitiesTest, MeshSpawnNamesMatchWholeAndCountsAreBounded) {
  for (int k = 1; k <= 12; ++k) Node(("spawn" + std::to_string(k)).c_str(), Vec3{});
  Node("spawn1_3", Vec3{});
  for (int k = 1; k <= 12; ++k) {
    const LevelHelper* h = Level_FindSpawnHelper(&scene_, k);
    ASSERT_NE(h, nullptr) << k;
    EXPECT_EQ(std::string(h->name), "spawn" + std::to_string(k)) << "spawn10 is not spawn1";
  }
  EXPECT_EQ(Level_FindSpawnHelper(&scene_, 13), nullptr);
  struct Count {
    const char* digits;
    i32 value;
  };
  const Count counts[] = {{"3", 3}, {"999", 999}, {"1000", 0}, {"99999999999999999999", 0}, {"", 0}, {"x", 0}};
  for (const Count& c : counts) EXPECT_EQ(Level_ReadCount(c.digits), c.value) << c.digits;
}

TEST_F(LevelEntitiesTest, SceneSpawnNodesCarryDelaysAndFillAtMostTheTable) {
  Node("spawn07d30w4", Vec3{1, 0, 0});
  Node("spawn3w", Vec3{2, 0, 0});
  Node("spawn1d99999999999", Vec3{3, 0, 0});
  Node("target", Vec3{4, 0, 0});
  Node("target", Vec3{5, 0, 0});
  Node("playerspawn", Vec3{6, 0, 0});
  Level_SetEntityScene(&scene_);
  Level_ReadSpawnPoints();
  Level_ReadTarget();
  Level_ReadPlayerSpawn();
  ASSERT_EQ(g_SpawnTable.count, 3);
  EXPECT_TRUE(g_SpawnTable.fromScene);
  EXPECT_EQ(g_SpawnTable.points[0].delay, 30.0f);
  EXPECT_EQ(g_SpawnTable.points[0].waveDelay, 4);
  EXPECT_EQ(g_SpawnTable.points[1].waveDelay, 0);
  EXPECT_EQ(g_SpawnTable.points[2].delay, 0.0f) << "an overflowing delay counts as 0";
  EXPECT_TRUE(LogHas(L"found wave delay: 4"));
  EXPECT_TRUE(LogHas(L"found wave delay"));
  Vec3 t, expect;
  Level_GetTargetPoint(&t);
  Level_TransformNode(Vec3{5, 0, 0}, &expect);
  EXPECT_NEAR(t.z, expect.z, 1e-4f) << "the last target wins";
  Vec3 ps;
  EXPECT_TRUE(Level_GetPlayerSpawn(&ps));

  for (int i = 0; i < 10; ++i) Node("spawn", Vec3{});
  Console_Clear();
  Level_ReadSpawnPoints();
  EXPECT_EQ(g_SpawnTable.count, kSpawnTableSize);
  EXPECT_TRUE(LogHas(L"spawn nodes past 8 dropped"));
  Level_SetEntityScene(nullptr);
  EXPECT_EQ(Level_PlaceNpcSoldiers(), 0);
}

TEST_F(LevelEntitiesTest, MapTxtLinesAndTheirLogLines) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  dir.Write("custom/t/map.txt",
            "ambientr=128\r\n"
            "ISBARRICADELEVEL=x;\n"
            "#comment\n"
            " a=1;\n"
            "[s]\n"
            "FOO=1;\n"
            "AMBIENTG;\n"
            "DirectionalB=51;\n");
  g_LevelEntities.barricadeLevel = 1;
  Level_ParseMapTxt("custom\\t\\map.txt");
  EXPECT_TRUE(LogHas(L"...parsing: custom\\t\\map.txt"));
  EXPECT_TRUE(LogHas(L"Missing semicolon in line: 1 ambientr=128 parsing: custom\\t\\map.txt"));
  EXPECT_NEAR(g_LevelLight.ambient[0], 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(g_LevelEntities.barricadeLevel, 0) << "a value without a leading digit is 0";
  EXPECT_TRUE(LogHas(L"Unknown assignment data found in line: 6'FOO=1' parsing: custom\\t\\map.txt"));
  EXPECT_TRUE(LogHas(L"No data or corrupted data found in line: 7'AMBIENTG' parsing: custom\\t\\map.txt"));
  EXPECT_NEAR(g_LevelLight.ambient[1], 0.0925f, 1e-6f);
  EXPECT_NEAR(g_LevelLight.directional[2], 0.2f, 1e-6f);
  EXPECT_FALSE(LogHas(L"line: 3")) << "skipped lines log nothing";
  Console_Clear();
  Level_ParseMapTxt("custom\\none\\map.txt");
  EXPECT_EQ(Console_GetLineCount(), 0);
}

TEST_F(LevelEntitiesTest, CustomFolderScan) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  Level_ScanCustomLevels();
  EXPECT_TRUE(LogHas(L"...No levels found"));
  EXPECT_EQ(g_CustomLevelCount, 0);
  for (const char* f : {".svn", "a", "b", "a\\..\\.."}) std::filesystem::create_directories(dir.path() + "/custom/" + f);
  dir.Write("custom/x.txt", "x");
  Console_Clear();
  Level_ScanCustomLevels();
  EXPECT_EQ(g_CustomLevelCount, 2);
  EXPECT_TRUE(LogHas(L"...2 maps found."));
  EXPECT_TRUE(LogHas(L"skipped custom level folder a\\..\\.."));
  EXPECT_GE(Level_FindCustomLevel("a"), 0);
  EXPECT_EQ(Level_GetCustomLevelName(5), nullptr);
  for (int i = 0; i < 33; ++i) std::filesystem::create_directories(dir.path() + "/custom/m" + std::to_string(i));
  Level_ScanCustomLevels();
  EXPECT_EQ(g_CustomLevelCount, kCustomLevelSlots);
}

// Found by fuzz_customlist: a folder whose name is not UTF-8 (one byte 0x8A
// here) was listed under a converted name that names no folder, so the
// level shown could never be loaded.
TEST_F(LevelEntitiesTest, CustomFolderNamesThatCannotComeBackAreSkipped) {
  testing_support::TempDir dir;
  Sys_SetDataDir(dir.path());
  for (const char* f : {"backyard", "garage\x8agarage.tga", "g\xc3\xa5rden"})
    std::filesystem::create_directories(dir.path() + "/custom/" + f);
  Console_Clear();
  Level_ScanCustomLevels();
  EXPECT_EQ(g_CustomLevelCount, 2);
  EXPECT_TRUE(LogHas(L"the name is not UTF-8"));
  for (i32 i = 0; i < g_CustomLevelCount; ++i)
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/custom/" + Level_GetCustomLevelName(i)))
        << Level_GetCustomLevelName(i);
  EXPECT_GE(Level_FindCustomLevel("g\xc3\xa5rden"), 0);
}
