#include <gtest/gtest.h>

#include "levelconv.h"

TEST(LevelConvert, MalformedInputIsReported) {
  LevelConvertOptions opt;
  auto none = [](const std::string&, std::string*) { return false; };
  struct Case {
    const char* obj;
    const char* want;
  } cases[] = {
      {"v 1 2\n", "line 1"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "three corners"},
      {"v 0 0 0\nf 1 2 3\n", "bad face corner"},
      {"mtllib missing.mtl\n", "cannot read material library"},
  };
  for (const Case& c : cases) {
    LevelMesh m;
    std::string err;
    EXPECT_FALSE(LevelConvert_ParseObj(c.obj, opt, none, &m, &err)) << c.obj;
    EXPECT_NE(err.find(c.want), std::string::npos) << err;
  }
  LevelMesh m;
  std::string err;
  EXPECT_FALSE(LevelConvert_ParsePoints("spawn 1 2\n", opt, &m, &err));
  EXPECT_FALSE(LevelConvert_ParsePoints(std::string(300, 'a') + " 1 2 3\n", opt, &m, &err));
}

TEST(LevelConvert, PolygonsFanAndPointsAreStoredRelativeToOrigin) {
  LevelConvertOptions opt;
  opt.scale = 2.0f;
  opt.origin = {10, 0, 0};
  auto none = [](const std::string&, std::string*) { return false; };
  LevelMesh m;
  std::string err;
  ASSERT_TRUE(LevelConvert_ParseObj("v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv -1 0 0\nf 1 2 3 4 5\nf -1 -2 -3\n",
                                    opt, none, &m, &err))
      << err;
  EXPECT_EQ(m.indices.size(), 12u);  // a pentagon is three triangles, plus one
  EXPECT_FLOAT_EQ(m.vertices[1].position.x, 2.0f);
  ASSERT_TRUE(LevelConvert_ParsePoints("p 11 0 0\n", opt, &m, &err));
  EXPECT_FLOAT_EQ(m.helpers[0].position.x, 12.0f);  // 11 x 2 - 10
}
