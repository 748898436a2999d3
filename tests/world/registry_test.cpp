// Object definitions from "registry.txt" and model templates from ".cfg".
#include <cal3d/cal3d.h>

#include "engine/engine.h"
#include "model_fixture.h"
#include "world/world.h"

namespace {

using world_test::WorldTest;
using world_test::WriteModel;

RegObject* Parse(const std::string& text) {
  RegObject_FreeAll();
  RegObject_ParseBuffer(text.data(), text.size(), "registry.txt");
  return RegObject_GetListHead();
}

class RegistryTest : public WorldTest {};

TEST_F(RegistryTest, ValuesOfEveryKeyKind) {
  struct Case {
    const char* line;
    float RegObject::*field;
    float expected;
  } cases[] = {
      {"SPEEDMOD=200;", &RegObject::speedMod, 1.5f},   {"SPEEDMOD=10;", &RegObject::speedMod, 0.5f},
      {"SPEEDMOD=-80;", &RegObject::speedMod, 0.5f},   {"SPEEDMOD=120;", &RegObject::speedMod, 1.2f},
      {"DAMAGERADIUS=250;", &RegObject::damageRadius, 2.5f}, {"SCALE=50;", &RegObject::scale, 0.5f},
      {"ARMOR=900;", &RegObject::hitPoints, 900},       {"ARMOR=12.7;", &RegObject::hitPoints, 12},
      {"ARMOR=abc;", &RegObject::hitPoints, 0},         {"MUZZLEVELOCITY=33;", &RegObject::muzzleVelocity, 33},
      {"PROJECTILEACCELERATION=150;", &RegObject::projectileAcceleration, 1.5f},
      {"ZOOMFACTOR=7;", &RegObject::zoomFactor, 7},
  };
  for (const Case& c : cases) {
    RegObject* o = Parse(std::string("[x]\nOBJECTNAME=x;\n") + c.line + "\n");
    ASSERT_NE(o, nullptr) << c.line;
    EXPECT_FLOAT_EQ(o->*c.field, c.expected) << c.line;
  }
}

TEST_F(RegistryTest, FlagsStringsAndTeams) {
  RegObject* o = Parse(
      "[a]\nOBJECTNAME=Crate;\nFILENAME=models\\crate;\nVISIBLE=0;\nPHYSICS=0;\nCOLLECTIBLE=1;\n"
      "TARGETING=AREA;\nCOLLISIONMASK=aabb;\nTEAMID=foe;\nSOUNDLOOP=3;\nNUMMORPHTARGETS=2;\nUSEHWSKINNING=0;\n"
      "MATERIAL=wood;\nVEHICLETYPE=none;\n");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->objectName, "Crate");
  EXPECT_EQ(o->fileName, "models\\crate.cfg");
  EXPECT_EQ(o->flags & kRegVisible, 0u);
  EXPECT_EQ(o->flags & kRegPhysics, 0u);
  EXPECT_NE(o->flags & kRegCollectible, 0u);
  EXPECT_NE(o->flags & kRegTargeting, 0u);
  EXPECT_NE(o->flags & kRegCollisionMask, 0u);
  EXPECT_EQ(o->teamId, kTeamFoe);
  EXPECT_EQ(o->soundLoop, 1);
  EXPECT_EQ(o->numMorphTargets, 2);
  EXPECT_EQ(o->useHwSkinning, 0);
  EXPECT_FALSE(Console_Contains(L"Unknown assignment"));

  // A flag once set is never cleared by the file; an unknown team leaves it.
  o = Parse("[a]\nPHYSICS=1;\nPHYSICS=0;\nTEAMID=FRIEND;\nTEAMID=pirates;\n");
  EXPECT_NE(o->flags & kRegPhysics, 0u);
  EXPECT_EQ(o->teamId, kTeamFriend);
}

TEST_F(RegistryTest, MalformedLinesAreLoggedAndSkipped) {
  RegObject* o = Parse(
      "OBJECTNAME=first;\n[b]\nARMOR=40\nno equals here;\nBOGUS=1;\n  ARMOR=7;\n// c\n# c\n\r\n[c]\nOBJECTNAME=third;\n");
  EXPECT_EQ(RegObject_Count(), 2);
  RegObject* first = RegObject_FindByName("FIRST");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->hitPoints, 40);  // applied despite the missing ";"
  EXPECT_NE(o, nullptr);
  EXPECT_TRUE(Console_Contains(L"Missing semicolon in line: 3 ARMOR=40 parsing: registry.txt"));
  EXPECT_TRUE(Console_Contains(L"No data or corrupted data found in line: 4'no equals here' parsing: registry.txt"));
  EXPECT_TRUE(Console_Contains(L"Unknown assignment data found in line: 5'BOGUS=1' parsing: registry.txt"));
}

TEST_F(RegistryTest, TrailingSectionLeavesNoEmptyRecord) {
  Parse("[a]\nOBJECTNAME=alpha;\n[b]");
  EXPECT_EQ(RegObject_Count(), 1);
  Parse("[a]\n[b]\n[c]\n");
  EXPECT_EQ(RegObject_Count(), 0);
  // No record without a name matches a lookup, and lookups of null are safe.
  Parse("[a]\nARMOR=5;\n");
  EXPECT_EQ(RegObject_Count(), 1);
  EXPECT_EQ(RegObject_FindByName(""), nullptr);
  EXPECT_EQ(RegObject_FindByName(nullptr), nullptr);
  EXPECT_EQ(RegObject_LoadAll(false), 0);
}

TEST_F(RegistryTest, LoadAllCountsOnlyLoadedTemplatesAndAppliesStatTable) {
  WriteModel(data_, "models", "zw");
  data_.Write("registry.txt",
              "[z]\r\nOBJECTNAME=zombiewhite;\r\nFILENAME=models\\zw;\r\nARMOR=900;\r\n"
              "[b]\r\nOBJECTNAME=butcher;\r\nFILENAME=models\\missing;\r\n"
              "[h]\r\nOBJECTNAME=hero;\r\nFILENAME=models/zw;\r\nDAMAGE=7;\r\n");
  EXPECT_EQ(RegObject_RegisterObjects("registry.txt"), 3);
  EXPECT_EQ(RegObject_LoadAll(true), 2);
  EXPECT_TRUE(Console_Contains(L"Cal3DActor_Create() models\\missing.cfg Failed"));
  EXPECT_TRUE(Console_Contains(L"error opening .cfg file"));

  RegObject* z = RegObject_FindByName("zombiewhite");
  ASSERT_NE(z, nullptr);
  EXPECT_FLOAT_EQ(z->hitPoints, 250);  // the built-in table wins over the file
  EXPECT_FLOAT_EQ(z->attackRange, 25.5906f);
  RegObject* b = RegObject_FindByName("BUTCHER");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->hitPoints, 40000);
  EXPECT_FLOAT_EQ(b->attackDelay, 2.2f);
  EXPECT_FLOAT_EQ(b->knockThreshold, 250);
  EXPECT_EQ(b->modelTemplate, nullptr);
  RegObject* h = RegObject_FindByName("hero");
  EXPECT_FLOAT_EQ(h->damage, 7);  // the hero row leaves damage alone
  EXPECT_FLOAT_EQ(h->attackRange, 15.748f);

  Cal3DActor* t = Cal3DActor_FindByName("ZombieWhite");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->regObject, z);
  EXPECT_EQ(t->directory, "models\\");
  EXPECT_EQ(Cal3DActor_FindByName("hero")->directory, "models\\");

  // A second load creates no templates twice.
  EXPECT_EQ(RegObject_LoadAll(false), 2);
  int templates = 0;
  for (Cal3DActor* a = g_Cal3DActors; a; a = a->next) ++templates;
  EXPECT_EQ(templates, 2);
}

TEST_F(RegistryTest, MissingRegistryGivesNoRecords) {
  EXPECT_EQ(RegObject_RegisterObjects("registry.txt"), 0);
  EXPECT_EQ(RegObject_LoadAll(false), 0);
}

class TemplateTest : public WorldTest {};

TEST_F(TemplateTest, ConfigurationSyntax) {
  WriteModel(data_, "m", "base");
  struct Case {
    const char* cfg;
    bool ok;
  } cases[] = {
      {"skeleton=m\\base.csf\nmesh=m\\base_mesh0.cmf\n", true},
      {"\t\tskeleton\t=\tm\\base.csf\n#comment\n\n\t\nmesh=m\\base_mesh0.cmf\nunknown=1\n", true},
      {"skeleton=m\\base.csf\nmesh = m\\base_mesh0.cmf\n", false},
      {"skeleton=m\\base.csf\nmesh\n", false},
      {"skeleton=m\\nothere.csf\n", false},
      {"animation=m\\base_anim0.caf\n", false},  // no skeleton yet
      {"skeleton=m\\base.csf\nmaterial=m\\nothere.crf\n", false},
  };
  for (const Case& c : cases) {
    data_.Write("m/t.cfg", c.cfg);
    Cal3DActor* t = Cal3DActor_Create(nullptr, "m\\t.cfg", "t", 1, 0);
    EXPECT_EQ(t != nullptr, c.ok) << c.cfg;
    if (!c.ok) {
      EXPECT_EQ(Cal3DActor_FindByName("t"), nullptr);
    }
    Cal3DActor_FreeAll();
  }
  EXPECT_TRUE(Console_Contains(L"   Error reading from .cfg file: invalid syntax"));
  EXPECT_TRUE(Console_Contains(L"parseModelConfiguration(m\\t.cfg): Failed"));
  EXPECT_TRUE(Console_Contains(L"   loadCoreSkeleton(m\\nothere.csf) Failed"));
  EXPECT_TRUE(Console_Contains(L"   loadCoreAnimation(m\\base_anim0.caf) Failed"));
  EXPECT_EQ(Cal3DActor_Create(nullptr, nullptr, "t", 1, 0), nullptr);
  EXPECT_EQ(Cal3DActor_Create(nullptr, "m\\t.cfg", nullptr, 1, 0), nullptr);
}

TEST_F(TemplateTest, DamagedModelFilesFailWithoutCrashing) {
  WriteModel(data_, "m", "base");
  data_.Write("m/bad.csf", "CSF\0garbage that is not a skeleton");
  data_.Write("m/bad.cmf", std::string("CMF\0\0\0\0", 7));
  data_.Write("m/t1.cfg", "skeleton=m\\bad.csf\n");
  data_.Write("m/t2.cfg", "skeleton=m\\base.csf\nmesh=m\\bad.cmf\n");
  EXPECT_EQ(Cal3DActor_Create(nullptr, "m\\t1.cfg", "t1", 1, 0), nullptr);
  EXPECT_EQ(Cal3DActor_Create(nullptr, "m\\t2.cfg", "t2", 1, 0), nullptr);
  EXPECT_TRUE(Console_Contains(L"   loadCoreMesh() Failed"));
}

TEST_F(TemplateTest, ModelDataOutsideItsSkeletonIsRefused) {
  // Cal3D reads these files without complaint and then indexes its bone and
  // vertex tables with the numbers unchecked.
  struct Case {
    const char* folder;
    int trackBone, influenceBone, faceCorner;
    const wchar_t* failure;
    const wchar_t* reason;
  } cases[] = {
      {"track", 50, 0, 2, L"   loadCoreAnimation(track\\m_anim0.caf) Failed", L"names bone 50; the skeleton has 4"},
      {"influence", -1, 4, 2, L"   loadCoreMesh() Failed", L"names bone 4; the skeleton has 4"},
      {"negative", -1, -1, 2, L"   loadCoreMesh() Failed", L"names bone -1; the skeleton has 4"},
      {"face", -1, 0, 3, L"   loadCoreMesh() Failed", L"   face\\m_mesh0.cmf is not a sound Cal3D file"},
  };
  for (const Case& c : cases) {
    world_test::ModelShape shape;
    shape.trackBone = c.trackBone;
    shape.influenceBone = c.influenceBone;
    shape.faceCorner = c.faceCorner;
    std::string cfg = WriteModel(data_, c.folder, "m", shape);
    Console_Clear();
    EXPECT_EQ(Cal3DActor_Create(nullptr, cfg.c_str(), c.folder, 1, 0), nullptr) << c.folder;
    EXPECT_TRUE(Console_Contains(c.failure)) << c.folder;
    EXPECT_TRUE(Console_Contains(c.reason)) << c.folder;
  }
  // A later skeleton with fewer bones is checked against what came before.
  world_test::ModelShape two;
  two.bones = {"root", "Bip01 Head"};
  WriteModel(data_, "late", "small", two);
  WriteModel(data_, "late", "m");
  data_.Write("late/late.cfg", "skeleton=late\\m.csf\nanimation=late\\m_anim0.caf\nskeleton=late\\small.csf\n");
  EXPECT_EQ(Cal3DActor_Create(nullptr, "late\\late.cfg", "late", 1, 0), nullptr);
  EXPECT_TRUE(Console_Contains(L"names bone 2; the skeleton has 2"));
  EXPECT_TRUE(Console_Contains(L"   loadCoreSkeleton(late\\small.csf) Failed"));
  // The same files undamaged load.
  EXPECT_NE(Cal3DActor_Create(nullptr, WriteModel(data_, "good", "m").c_str(), "good", 1, 0), nullptr);
}

TEST_F(TemplateTest, HugeCountInAModelFileIsRefused) {
  WriteModel(data_, "m", "big");
  // The first submesh's vertex count (3) follows the header, the submesh
  // count and the material thread: make it ask for two billion vertices.
  std::string mesh = testing_support::ReadFile(data_.path() + "/m/big_mesh0.cmf");
  const std::string three("\x03\0\0\0", 4);
  size_t at = mesh.find(three, 12);
  ASSERT_NE(at, std::string::npos);
  mesh.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
  data_.Write("m/big_mesh0.cmf", mesh);
  EXPECT_EQ(Cal3DActor_Create(nullptr, "m\\big.cfg", "big", 1, 0), nullptr);
  EXPECT_TRUE(Console_Contains(L"   m\\big_mesh0.cmf is not a sound Cal3D file (version 1100)"));
  EXPECT_TRUE(Console_Contains(L"   loadCoreMesh() Failed"));
  EXPECT_TRUE(Console_Contains(L"parseModelConfiguration(m\\big.cfg): Failed"));
}

// A skeleton whose bones hang from each other in one chain.
std::string ChainSkeleton(int bones) {
  std::string s("CSF\0", 4);
  auto put = [&s](i32 v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  put(1100);
  put(bones);
  for (int b = 0; b < bones; ++b) {
    put(2);
    s.append("b\0", 2);
    std::string transform(56, '\0');
    transform[27] = transform[55] = '\x3f';  // both rotations' w = 1.0f (0x3f800000)
    transform[26] = transform[54] = '\x80';
    s += transform;
    put(b - 1);
    put(b + 1 < bones ? 1 : 0);
    if (b + 1 < bones) put(b + 1);
  }
  return s;
}

TEST_F(TemplateTest, SkeletonDepthIsBounded) {
  // Cal3D walks bone chains recursively: one many thousands deep runs it
  // out of stack. Real skeletons are a few dozen bones deep.
  struct Case {
    int bones;
    bool ok;
  } cases[] = {{64, true}, {256, true}, {257, false}, {200000, false}};
  for (const Case& c : cases) {
    data_.Write("m/chain.csf", ChainSkeleton(c.bones));
    data_.Write("m/chain.cfg", "scale=2\nskeleton=m\\chain.csf\n");
    Console_Clear();
    Cal3DActor* t = Cal3DActor_Create(nullptr, "m\\chain.cfg", "chain", 1, 0);
    EXPECT_EQ(t != nullptr, c.ok) << c.bones;
    if (!c.ok) {
      EXPECT_TRUE(Console_Contains(L"   Bone 256 hangs more than 256 bones deep (or in a loop)")) << c.bones;
      EXPECT_TRUE(Console_Contains(L"   loadCoreSkeleton(m\\chain.csf) Failed")) << c.bones;
    }
    Cal3DActor_FreeAll();
  }
}

TEST_F(TemplateTest, AnimationTrackWithoutKeyframesIsRefused) {
  // Cal3D refuses such a track itself but leaks it and the tracks before it
  // (the sanitizer build reports the leak).
  world_test::ModelShape shape;
  shape.animationDurations = {1.0f};
  WriteModel(data_, "m", "k", shape);
  auto caf = [](const std::vector<std::pair<i32, i32>>& tracks) {
    std::string s("CAF\0", 4);
    auto put = [&s](i32 v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put(1100);
    put(0x3f800000);  // 1.0f seconds
    put(static_cast<i32>(tracks.size()));
    for (auto [bone, keys] : tracks) {
      put(bone);
      put(keys);
      for (i32 k = 0; k < keys; ++k) s += std::string(30, '\0') + "\x80\x3f";  // w = 1.0f
    }
    return s;
  };
  for (const auto& tracks : {std::vector<std::pair<i32, i32>>{{0, 0}}, {{0, 2}, {1, 1}, {2, 0}}}) {
    data_.Write("m/k_anim0.caf", caf(tracks));
    Console_Clear();
    EXPECT_EQ(Cal3DActor_Create(nullptr, "m\\k.cfg", "k", 1, 0), nullptr) << tracks.size();
    EXPECT_TRUE(Console_Contains(L"   m\\k_anim0.caf is not a sound Cal3D file (version 1100)"));
    EXPECT_TRUE(Console_Contains(L"   loadCoreAnimation(m\\k_anim0.caf) Failed"));
  }
  data_.Write("m/k_anim0.caf", caf({{0, 2}, {1, 1}, {2, 1}}));
  EXPECT_NE(Cal3DActor_Create(nullptr, "m\\k.cfg", "k", 1, 0), nullptr);
}

TEST_F(TemplateTest, NoSingleDamagedWordInAModelFileCrashes) {
  // Every 32-bit word of every file of a small model, in turn, made huge,
  // negative or large: the model then loads (and animates and skins) or is
  // refused, and the next one is read as before.
  world_test::ModelShape shape;
  shape.bones = {"root", "Bip01 Head"};
  shape.animationDurations = {1.0f};
  shape.meshes = 1;
  shape.submeshesPerMesh = 1;
  WriteModel(data_, "m", "w", shape);
  int refused = 0, loaded = 0;
  for (const char* file : {"m/w.csf", "m/w_anim0.caf", "m/w_mesh0.cmf", "m/w.crf"}) {
    const std::string good = testing_support::ReadFile(data_.path() + "/" + file);
    for (u32 value : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x10000000u}) {
      for (size_t at = 4; at + 4 <= good.size(); ++at) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k) bad[at + k] = static_cast<char>(value >> (8 * k));
        data_.Write(file, bad);
        Cal3DActor* t = Cal3DActor_Create(nullptr, "m\\w.cfg", "w", 1, 0);
        if (!t) {
          ++refused;
          continue;
        }
        ++loaded;
        CActor* a = Actor_Create(nullptr, t);
        ASSERT_NE(a, nullptr) << file << " at " << at;
        Actor_PlayAnimation(a, 0, false, 0.0f, true, 1.0f);
        Actor_UpdateAnimation(a, 0.05f);
        CalRenderer* r = a->calModel->getRenderer();
        if (r->beginRendering()) {
          for (int m = 0; m < r->getMeshCount(); ++m) {
            for (int sm = 0; sm < r->getSubmeshCount(m); ++sm) {
              r->selectMeshSubmesh(m, sm);
              std::vector<float> v(static_cast<size_t>(r->getVertexCount()) * 3 + 3);
              r->getVertices(v.data());
            }
          }
          r->endRendering();
        }
        Actor_DestroyAll();
        Cal3DActor_FreeAll();
      }
    }
    data_.Write(file, good);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(loaded, 0);
  EXPECT_NE(Cal3DActor_Create(nullptr, "m\\w.cfg", "w", 1, 0), nullptr);
}

TEST_F(TemplateTest, ScaleAndAnimationOrder) {
  world_test::ModelShape shape;
  shape.animationDurations = {1.0f, 3.0f, 0.25f};
  WriteModel(data_, "m", "full", shape, 1.0f);
  WriteModel(data_, "h", "half", shape, 0.5f);
  Cal3DActor* full = Cal3DActor_Create(nullptr, "m\\full.cfg", "full", 1, 0);
  Cal3DActor* half = Cal3DActor_Create(nullptr, "h\\half.cfg", "half", 1, 0);
  ASSERT_NE(full, nullptr);
  ASSERT_NE(half, nullptr);
  EXPECT_FLOAT_EQ(half->scale, 0.5f);
  EXPECT_EQ(full->coreModel->getCoreAnimationCount(), 3);
  EXPECT_FLOAT_EQ(full->coreModel->getCoreAnimation(1)->getDuration(), 3.0f);
  EXPECT_FLOAT_EQ(full->coreModel->getCoreAnimation(2)->getDuration(), 0.25f);
  EXPECT_EQ(full->coreModel->getCoreMaterialId(0, 0), 0);
  CalCoreBone* fb = full->coreModel->getCoreSkeleton()->getCoreBone(1);
  CalCoreBone* hb = half->coreModel->getCoreSkeleton()->getCoreBone(1);
  EXPECT_FLOAT_EQ(fb->getTranslation().y, 10.0f);
  EXPECT_FLOAT_EQ(hb->getTranslation().y, 5.0f);
  // Templates are found by name in any case; the newest is at the head.
  EXPECT_EQ(Cal3DActor_FindByName("HALF"), half);
  EXPECT_EQ(g_Cal3DActors, half);
}

TEST_F(TemplateTest, MorphTemplateAttachesOnlyFirstMesh) {
  WriteModel(data_, "m", "morph");
  Cal3DActor* t = Cal3DActor_Create(nullptr, "m\\morph.cfg", "morph", 1, 2);
  ASSERT_NE(t, nullptr);
  CActor* a = Actor_Create(nullptr, t);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->calModel->getVectorMesh().size(), 1u);
  EXPECT_TRUE(Console_Contains(L"getMorphTargetCount(): 2"));
  EXPECT_EQ(Actor_GetSubmeshCount(a), 2);
}

}  // namespace
