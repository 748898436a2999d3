// Walks the generated sample data (build/data) against the list of what the
// game loads (tools/mkdata/needs.txt): every sound, texture, object model and
// level named there must exist and be well-formed. The list itself is held to
// the code: every data file the sources name must be in it, the object names
// of the game's tables must resolve, and the game must run on the data
// without a missing file.
#include <cal3d/cal3d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../tools/mkdata/manifest.h"
#include "engine/engine.h"
#include "game/game.h"
#include "movie/jpeg/jpg.h"
#include "platform/system/system.h"
#include "render/image.h"
#include "render/levelmesh.h"
#include "render/render.h"
#include "sound/waves.h"
#include "world/world.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

const std::string kDataDir = std::string(KORVANE_BINARY_DIR) + "/data";
const std::string kManifest = std::string(KORVANE_SOURCE_DIR) + "/tools/mkdata/needs.txt";

std::vector<uint8_t> Load(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

class Data : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        manifest_ = new mkdata::Manifest();
        mkdata::ParseManifest(kManifest, *manifest_);
    }
    static void TearDownTestSuite() {
        delete manifest_;
        manifest_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(manifest_->errors.empty()) << manifest_->errors.front();
        ASSERT_TRUE(std::filesystem::is_directory(kDataDir)) << kDataDir << " is missing: build the data target";
    }
    static mkdata::Manifest* manifest_;
};
mkdata::Manifest* Data::manifest_ = nullptr;

// Empty when the file is a 16-bit PCM WAV whose chunks fit the file, else why not.
std::string CheckWav(const std::string& hostPath) {
    std::vector<uint8_t> b = Load(hostPath);
    if (b.empty()) return "missing";
    if (b.size() < 44 || std::memcmp(&b[0], "RIFF", 4) || std::memcmp(&b[8], "WAVE", 4)) return "not RIFF/WAVE";
    if (U32(b, 4) + 8 != b.size()) return "RIFF size does not match the file";
    bool fmt = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = U32(b, at + 4);
        if (at + 8 + size > b.size()) return "chunk runs past the end";
        if (!std::memcmp(&b[at], "fmt ", 4)) {
            if (size < 16 || U16(b, at + 8) != 1) return "not PCM";
            uint32_t channels = U16(b, at + 10), rate = U32(b, at + 12), bits = U16(b, at + 22);
            if (bits != 16 || channels < 1 || channels > 2 || rate < 8000) return "not 16-bit PCM";
            if (U16(b, at + 20) != channels * 2 || U32(b, at + 16) != rate * channels * 2) return "bad block align";
            fmt = true;
        } else if (!std::memcmp(&b[at], "data", 4)) {
            if (!fmt) return "data before fmt";
            if (size == 0 || size % 2) return "empty or odd data";
            return "";
        }
        at += 8 + size + (size & 1);
    }
    return "no data chunk";
}

struct Tga {
    int width = 0, height = 0, bits = 0;
    std::string error;
};
Tga ReadTga(const std::string& hostPath) {
    Tga t;
    std::vector<uint8_t> b = Load(hostPath);
    if (b.empty()) {
        t.error = "missing";
        return t;
    }
    if (b.size() < 18 || b[2] != 2 || b[1] != 0) {
        t.error = "not an uncompressed true-colour TGA";
        return t;
    }
    t.width = int(U16(b, 12));
    t.height = int(U16(b, 14));
    t.bits = b[16];
    if (t.bits != 24 && t.bits != 32) t.error = "not 24 or 32 bits a pixel";
    else if (b.size() != 18 + size_t(b[0]) + size_t(t.width) * t.height * (t.bits / 8)) t.error = "size does not match";
    return t;
}

TEST_F(Data, SoundsAndMusicAreSixteenBitPcm) {
    int n = 0;
    for (const char* kind : {"sound", "music"})
        for (const mkdata::Entry* e : manifest_->Of(kind)) {
            std::string path = std::string(kind) + "\\44\\" + e->name;
            std::string why = CheckWav(mkdata::HostPath(kDataDir, path));
            EXPECT_EQ(why, "") << path << " (needs.txt line " << e->line << ")";
            // And the game's own reader takes it.
            std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, path));
            WaveFormat f;
            std::string error;
            EXPECT_TRUE(CWaves::Parse(b.data(), uint32_t(b.size()), &f, &error)) << path << ": " << error;
            ++n;
        }
    EXPECT_GT(n, 100);
}

TEST_F(Data, TexturesCoverTheirSourceRectangles) {
    std::set<std::string> listed;
    for (const mkdata::Entry* e : manifest_->Of("texture")) {
        listed.insert(e->name);
        Tga t = ReadTga(mkdata::HostPath(kDataDir, e->name));
        ASSERT_EQ(t.error, "") << e->name;
        EXPECT_EQ(t.width, std::atoi(e->args.at(0).c_str())) << e->name;
        EXPECT_EQ(t.height, std::atoi(e->args.at(1).c_str())) << e->name;
        std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, e->name));
        DecodedImage img;
        std::string error;
        EXPECT_TRUE(Tga_Decode(b.data(), b.size(), &img, &error)) << e->name << ": " << error;
        EXPECT_EQ(img.width, t.width) << e->name;
        EXPECT_EQ(img.height, t.height) << e->name;
        auto it = manifest_->rects.find(e->name);
        if (it == manifest_->rects.end()) continue;
        for (const mkdata::Rect& r : it->second) {
            EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom) << e->name;
            EXPECT_LE(r.right, t.width) << e->name << " rectangle " << r.left << "," << r.top << " " << r.right
                                        << "," << r.bottom;
            EXPECT_LE(r.bottom, t.height) << e->name << " rectangle " << r.left << "," << r.top << " "
                                          << r.right << "," << r.bottom;
        }
    }
    // A rectangle for a texture nobody generates is a typo in the list.
    for (const auto& [path, rects] : manifest_->rects) EXPECT_TRUE(listed.count(path)) << path;
}

// Icons are small pictures, never a placeholder square of one colour: every
// texture of the icon styles, and every icon rectangle (one with a sign) of a
// sheet, holds more than one colour.
TEST_F(Data, IconsAreNotOneColour) {
    auto oneColour = [](const DecodedImage& img, int l, int t, int r, int b) {
        const uint8_t* first = &img.bgra[(size_t(t) * img.width + l) * 4];
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x)
                if (std::memcmp(&img.bgra[(size_t(y) * img.width + x) * 4], first, 4) != 0) return false;
        return true;
    };
    int icons = 0;
    for (const mkdata::Entry* e : manifest_->Of("texture")) {
        const std::string style = e->args.size() > 2 ? e->args[2] : "";
        auto it = manifest_->rects.find(e->name);
        const bool signs = it != manifest_->rects.end() &&
                           std::any_of(it->second.begin(), it->second.end(), [](const mkdata::Rect& r) { return !r.label.empty(); });
        if (style != "icon" && style != "button" && style != "portrait" && style != "logo" && !signs) continue;
        std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, e->name));
        DecodedImage img;
        std::string error;
        ASSERT_TRUE(Tga_Decode(b.data(), b.size(), &img, &error)) << e->name << ": " << error;
        if (style == "icon" || style == "button" || style == "portrait" || style == "logo") {
            EXPECT_FALSE(oneColour(img, 0, 0, img.width, img.height)) << e->name << " (needs.txt line " << e->line << ")";
            ++icons;
        }
        if (!signs) continue;
        for (const mkdata::Rect& r : it->second) {
            if (r.label.empty()) continue;
            EXPECT_FALSE(oneColour(img, r.left, r.top, r.right, r.bottom))
                << e->name << " rectangle " << r.left << "," << r.top << " sign " << r.label;
            ++icons;
        }
    }
    EXPECT_GT(icons, 40);
}

// Decodes one JPEG image with the game's codec; empty when it decodes at w x h.
std::string DecodeJpeg(const uint8_t* bytes, size_t size, int w, int h) {
    JPG_RECORD r;
    if (jpgInit(&r) < 0) return "codec init";
    r.JpegBytes = const_cast<uint8_t*>(bytes);
    r.JpegSizeBytes = uint32_t(size);
    std::string why;
    if (jpgRead(&r, JPG_IO_READ_PARAMS_MEM) < 0) {
        why = "unreadable header";
    } else if (r.JpegWidth != w || r.JpegHeight != h) {
        why = "size " + std::to_string(r.JpegWidth) + "x" + std::to_string(r.JpegHeight);
    } else {
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        r.DibPixels = rgb.data();
        r.DibWidth = w;
        r.DibHeight = h;
        r.DibPadBytes = 0;
        r.DibChannels = 3;
        r.DibColor = JPG_COLOR_RGB;
        if (jpgRead(&r, JPG_IO_READ_IMAGE_MEM) < 0) why = "does not decode";
    }
    jpgFree(&r);
    return why;
}

TEST_F(Data, JpegImagesAndMoviesDecodeWithTheGamesCodec) {
    for (const mkdata::Entry* e : manifest_->Of("jpeg")) {
        std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, e->name));
        ASSERT_FALSE(b.empty()) << e->name;
        EXPECT_EQ(DecodeJpeg(b.data(), b.size(), std::atoi(e->args.at(0).c_str()), std::atoi(e->args.at(1).c_str())), "")
            << e->name;
    }
    std::set<std::string> movies;
    for (const mkdata::Entry* e : manifest_->Of("movie")) {
        movies.insert(e->name);
        std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, e->name));
        ASSERT_GE(b.size(), 104u) << e->name;
        int w = int(U32(b, 12)), h = int(U32(b, 16)), frames = int(U32(b, 20) & 0xFFFF);
        EXPECT_LE(w, 1024) << e->name << ": wider than the movie texture";
        EXPECT_LE(h, 512) << e->name << ": taller than the movie texture";
        EXPECT_GT(int32_t(U32(b, 24)), 0) << e->name << ": milliseconds a frame";
        size_t at = 104;
        int seen = 0;
        while (at + 4 <= b.size()) {
            uint32_t size = U32(b, at);
            ASSERT_LE(size, 0x40000u) << e->name << " frame " << seen << " overflows the player's frame buffer";
            ASSERT_LE(at + 4 + size, b.size()) << e->name << " frame " << seen << " runs past the end";
            EXPECT_EQ(DecodeJpeg(&b[at + 4], size, w, h), "") << e->name << " frame " << seen;
            at += 4 + size;
            ++seen;
        }
        EXPECT_EQ(at, b.size()) << e->name;
        EXPECT_EQ(seen, frames) << e->name;
    }
    for (const char* n : {"dlogo.flm", "menu.flm", "guib.flm"}) EXPECT_TRUE(movies.count(n)) << n;
}

// Sections of registry.txt by object name: key -> value.
std::map<std::string, std::map<std::string, std::string>> ReadRegistry(const std::string& hostPath) {
    std::map<std::string, std::map<std::string, std::string>> out;
    std::ifstream in(hostPath);
    std::string line;
    std::map<std::string, std::string> current;
    auto flush = [&] {
        if (current.count("OBJECTNAME")) out[current["OBJECTNAME"]] = current;
        current.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ' ' || line[0] == '/' || line[0] == '#') continue;
        if (line[0] == '[') {
            flush();
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string value = line.substr(eq + 1);
        if (!value.empty() && value.back() == ';') value.pop_back();
        current[line.substr(0, eq)] = value;
    }
    flush();
    return out;
}

// The model configuration the way the game reads it: key, "=", value.
struct ModelConfig {
    std::string skeleton;
    std::vector<std::string> animations, meshes, materials;
    bool ok = true;
};
ModelConfig ReadConfig(const std::string& hostPath) {
    ModelConfig c;
    std::ifstream in(hostPath);
    c.ok = bool(in);
    std::string line;
    while (std::getline(in, line)) {
        size_t p = line.find_first_not_of('\t');
        if (p == std::string::npos || line[p] == '#' || line[p] == '\r') continue;
        size_t end = line.find_first_of(" =\t\r", p);
        std::string key = line.substr(p, end - p);
        size_t eq = line.find_first_not_of('\t', end);
        if (eq == std::string::npos || line[eq] != '=') {
            c.ok = false;  // the game rejects a blank before "="
            continue;
        }
        size_t v = line.find_first_not_of('\t', eq + 1);
        std::string value = v == std::string::npos ? "" : line.substr(v);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        if (key == "skeleton") {
            c.skeleton = value;
        } else if (key == "animation") {
            c.animations.push_back(value);
        } else if (key == "mesh") {
            c.meshes.push_back(value);
        } else if (key == "material") {
            c.materials.push_back(value);
        }
    }
    return c;
}

struct ModelCheck {
    int bones = 0, animations = 0, submeshes = 0;
    std::set<std::string> boneNames;
    std::vector<std::string> missingMaps;
    std::string error;
};

// Cal3D is built without the type information UBSan's vptr check needs.
__attribute__((no_sanitize("vptr"))) ModelCheck LoadModel(const ModelConfig& cfg, const std::string& folder) {
    ModelCheck m;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler cal3dLeaksItsAnimationTracks;
#endif
    CalCoreModel core("dummy");
    if (core.loadCoreSkeleton(mkdata::HostPath(kDataDir, cfg.skeleton)) == false) {
        m.error = "skeleton " + cfg.skeleton;
        return m;
    }
    for (const std::string& a : cfg.animations)
        if (core.loadCoreAnimation(mkdata::HostPath(kDataDir, a)) < 0) {
            m.error = "animation " + a;
            return m;
        }
    for (const std::string& s : cfg.meshes) {
        int id = core.loadCoreMesh(mkdata::HostPath(kDataDir, s));
        if (id < 0) {
            m.error = "mesh " + s;
            return m;
        }
        CalCoreMesh* mesh = core.getCoreMesh(id);
        m.submeshes += mesh->getCoreSubmeshCount();
        for (int i = 0; i < mesh->getCoreSubmeshCount(); ++i) {
            CalCoreSubmesh* sub = mesh->getCoreSubmesh(i);
            if (sub->getVertexCount() == 0 || sub->getFaceCount() == 0) m.error = "empty submesh in " + s;
            if (sub->getCoreMaterialThreadId() < 0 || sub->getCoreMaterialThreadId() >= int(cfg.materials.size()))
                m.error = "submesh material outside the materials of " + s;
        }
    }
    for (const std::string& mat : cfg.materials) {
        int id = core.loadCoreMaterial(mkdata::HostPath(kDataDir, mat));
        if (id < 0) {
            m.error = "material " + mat;
            return m;
        }
        CalCoreMaterial* material = core.getCoreMaterial(id);
        for (int i = 0; i < material->getMapCount(); ++i) {
            std::string map = folder + "\\" + material->getMapFilename(i);
            if (!ReadTga(mkdata::HostPath(kDataDir, map)).error.empty()) m.missingMaps.push_back(map);
        }
    }
    CalCoreSkeleton* skel = core.getCoreSkeleton();
    m.bones = int(skel->getVectorCoreBone().size());
    for (CalCoreBone* b : skel->getVectorCoreBone()) m.boneNames.insert(b->getName());
    m.animations = core.getCoreAnimationCount();
    return m;
}

// How far (inches) the farthest bone moves from the bind pose halfway
// through each animation of a model.
__attribute__((no_sanitize("vptr"))) std::vector<float> AnimationReach(const ModelConfig& cfg) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler cal3dLeaksItsAnimationTracks;
#endif
    std::vector<float> reach;
    CalCoreModel core("dummy");
    if (!core.loadCoreSkeleton(mkdata::HostPath(kDataDir, cfg.skeleton))) return reach;
    for (const std::string& a : cfg.animations)
        if (core.loadCoreAnimation(mkdata::HostPath(kDataDir, a)) < 0) return reach;
    for (int id = 0; id < core.getCoreAnimationCount(); ++id) {
        CalModel model(&core);
        std::vector<CalVector> bind;
        model.getSkeleton()->calculateState();
        for (CalBone* b : model.getSkeleton()->getVectorBone()) bind.push_back(b->getTranslationAbsolute());
        model.getMixer()->blendCycle(id, 1.0f, 0.0f);
        model.update(0.0f);  // the mixer learns the cycle's length on its first step
        model.update(core.getCoreAnimation(id)->getDuration() * 0.3f);
        float best = 0;
        std::vector<CalBone*>& bones = model.getSkeleton()->getVectorBone();
        for (size_t i = 0; i < bones.size(); ++i) {
            CalVector d = bones[i]->getTranslationAbsolute() - bind[i];
            best = std::max(best, d.length());
        }
        reach.push_back(best);
    }
    return reach;
}

TEST_F(Data, EveryObjectHasItsRegistrySectionAndModel) {
    auto registry = ReadRegistry(mkdata::HostPath(kDataDir, "registry.txt"));
    std::vector<const mkdata::Entry*> objects = manifest_->Of("object");
    EXPECT_EQ(registry.size(), objects.size()) << "registry sections and listed objects differ";
    for (const mkdata::Entry* e : objects) {
        SCOPED_TRACE(e->name);
        auto it = registry.find(e->name);
        ASSERT_NE(it, registry.end()) << "no registry section";
        ASSERT_TRUE(it->second.count("FILENAME"));
        std::string cfgPath = it->second["FILENAME"] + ".cfg";
        ModelConfig cfg = ReadConfig(mkdata::HostPath(kDataDir, cfgPath));
        ASSERT_TRUE(cfg.ok) << cfgPath << " unreadable or invalid";
        ASSERT_FALSE(cfg.skeleton.empty());
        ASSERT_FALSE(cfg.meshes.empty());
        std::string folder = cfgPath.substr(0, cfgPath.find_last_of('\\'));
        ModelCheck m = LoadModel(cfg, folder);
        ASSERT_EQ(m.error, "");
        EXPECT_TRUE(m.missingMaps.empty()) << m.missingMaps.front();
        EXPECT_GE(m.animations, 1);

        const std::string& shape = e->args.at(0);
        bool character = shape.rfind("humanoid", 0) == 0 || shape == "zombie" || shape == "headless";
        if (character) {
            for (const char* bone : {"node_weapon", "node_weapon2", "node_melee", "Bip01 L Hand", "Bip01 R Hand",
                                     "Bip01 L Foot", "Bip01 R Foot", "Bip01 Spine1", "Bip01 Spine2", "Bip01 Head",
                                     "Bip01 Neck"})
                EXPECT_TRUE(m.boneNames.count(bone)) << "bone " << bone;
            EXPECT_EQ(m.animations, mkdata::HumanoidAnimationCount());
            EXPECT_GE(m.submeshes, 8);
        }
        int base = shape.rfind("humanoid:", 0) == 0 ? std::atoi(shape.c_str() + 9) : 0;
        if (base > 0) {
            EXPECT_GE(m.submeshes, base + mkdata::WeaponRowCount()) << "weapon submeshes";
        }
        if (shape == "turret") {
            EXPECT_TRUE(m.boneNames.count("Bone02"));
        }
        if (e->name == "Chicken") {
            EXPECT_GE(m.animations, 2);  // it is created playing animation 1
        }
    }
}

TEST_F(Data, EveryCharacterAnimationVisiblyMoves) {
    auto registry = ReadRegistry(mkdata::HostPath(kDataDir, "registry.txt"));
    ASSERT_TRUE(registry.count("hero"));
    ModelConfig cfg = ReadConfig(mkdata::HostPath(kDataDir, registry["hero"]["FILENAME"] + ".cfg"));
    std::vector<float> reach = AnimationReach(cfg);
    ASSERT_EQ(int(reach.size()), mkdata::HumanoidAnimationCount());
    for (size_t id = 0; id < reach.size(); ++id) EXPECT_GT(reach[id], 2.0f) << "animation " << id << " barely moves";
}

// Object models loaded the way the game loads them, as actors at a spot of
// the world. The game stands every model up with its own turn and faces it
// along its yaw (Actor_GetWorldMatrix); these check the data is made for that.
class Placed : public Data {
protected:
    void SetUp() override {
        Data::SetUp();
        oldData_ = Sys_GetDataDir();
        Sys_SetDataDir(kDataDir);
        registry_ = ReadRegistry(mkdata::HostPath(kDataDir, "registry.txt"));
    }
    void TearDown() override {
        for (CActor* a : actors_) {
            Actor_Destroy(a);
            delete a;
        }
        Cal3DActor_FreeAll();
        Sys_SetDataDir(oldData_);
    }
    // Null (with a failure) when the object's model does not load.
    CActor* Place(const std::string& name, float yaw) {
        Cal3DActor* tmpl = Cal3DActor_FindByName(name.c_str());
        if (!tmpl) tmpl = Cal3DActor_Create(nullptr, (registry_[name]["FILENAME"] + ".cfg").c_str(), name.c_str(), 0, 0);
        CActor* a = tmpl ? Actor_Create(nullptr, tmpl) : nullptr;
        EXPECT_NE(a, nullptr) << name << " does not load";
        if (!a) return nullptr;
        actors_.push_back(a);
        Actor_BindBones(a);
        Actor_UpdateAnimation(a, 0.0f);
        a->position = kSpot;
        a->yaw = yaw;
        return a;
    }
    static Vec3 BoneAt(CActor* a, i32 bone) {
        Vec3 p;
        Actor_GetBonePos(a, bone, &p);
        return Vec3_TransformCoord(p, Actor_GetWorldMatrix(a));
    }
    // Every mesh vertex of the template's bind pose in the world.
    static std::vector<Vec3> Vertices(CActor* a) {
        std::vector<Vec3> out;
        Mat4 world = Actor_GetWorldMatrix(a);
        CalCoreModel* core = a->modelTemplate->coreModel;
        for (int m = 0; m < core->getCoreMeshCount(); ++m)
            for (CalCoreSubmesh* sub : core->getCoreMesh(m)->getVectorCoreSubmesh())
                for (const CalCoreSubmesh::Vertex& v : sub->getVectorVertex())
                    out.push_back(Vec3_TransformCoord(Vec3{v.position.x, v.position.y, v.position.z}, world));
        return out;
    }
    static constexpr Vec3 kSpot{100, 5, -40};
    static constexpr float kYaws[] = {0.0f, 1.2f, 3.14159265f, -2.5f};
    std::map<std::string, std::map<std::string, std::string>> registry_;
    std::string oldData_;
    std::vector<CActor*> actors_;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler cal3dLeaksItsAnimationTracks_;
#endif
};

Vec3 Flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }

TEST_F(Placed, CharactersStandUprightFacingTheirYaw) {
    for (const mkdata::Entry* e : manifest_->Of("object")) {
        const std::string& shape = e->args.at(0);
        if (shape.rfind("humanoid", 0) != 0 && shape != "zombie" && shape != "headless") continue;
        SCOPED_TRACE(e->name);
        const float height = float(std::atof(e->args.at(2).c_str()));
        for (float yaw : kYaws) {
            SCOPED_TRACE(yaw);
            CActor* a = Place(e->name, yaw);
            if (!a) break;
            Vec3 head = BoneAt(a, a->boneHead), lfoot = BoneAt(a, a->boneLeftFoot), rfoot = BoneAt(a, a->boneRightFoot);
            EXPECT_NEAR(lfoot.y, kSpot.y, 0.1f * height) << "feet on the ground";
            EXPECT_NEAR(rfoot.y, kSpot.y, 0.1f * height);
            EXPECT_GT(head.y - lfoot.y, 0.8f * height) << "head above the feet";
            EXPECT_LT(head.y - lfoot.y, 1.0f * height);
            EXPECT_LT(Vec3_Length(Flat(head - lfoot)), 0.15f * height) << "head over the feet";
            // The melee point sits ahead of the hand; the right hand on the right.
            Vec3 fwd = Actor_GetForwardVector(a);
            Vec3 reach = Flat(BoneAt(a, a->boneMelee) - BoneAt(a, a->boneRightHand));
            EXPECT_GT(Vec3_Dot(Vec3_Normalize(reach), fwd), 0.95f) << "faces its yaw";
            Vec3 right = Vec3_Cross(Vec3{0, 1, 0}, fwd);
            EXPECT_GT(Vec3_Dot(BoneAt(a, a->boneRightHand) - BoneAt(a, Actor_FindBone(a, "Bip01 L Hand")), right), 0.15f * height);
        }
    }
    // Held up for firing (animation 21), the gun points ahead of the chest.
    CActor* a = Place("hero", 1.2f);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(Actor_PlayAnimation(a, 21, false, 0.0f, true, 1.0f));
    for (int i = 0; i < 10; ++i) Actor_UpdateAnimation(a, 0.05f);
    Vec3 ahead = Flat(BoneAt(a, a->boneWeapon) - BoneAt(a, Actor_FindBone(a, "Bip01 Spine2")));
    EXPECT_GT(Vec3_Dot(ahead, Actor_GetForwardVector(a)), 12.0f);
}

// The class screens' preview pose (animation 29) keeps the gun level ahead
// at the chest: neither its grip nor its muzzle above the head.
TEST_F(Placed, PreviewPoseHoldsTheGunAheadBelowTheHead) {
    CActor* a = Place("hero", 1.2f);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(Actor_PlayAnimation(a, 29, false, 0.0f, true, 1.0f));
    for (int i = 0; i < 40; ++i) {
        Actor_UpdateAnimation(a, 0.05f);
        SCOPED_TRACE(i);
        const Vec3 head = BoneAt(a, a->boneHead), grip = BoneAt(a, a->boneWeapon);
        const Vec3 barrel = Vec3_Normalize(BoneAt(a, a->boneMelee) - BoneAt(a, a->boneRightHand));
        const Vec3 muzzle = grip + barrel * 48.0f;  // the longest rifle a class carries
        EXPECT_LT(grip.y, head.y - 6.0f);
        EXPECT_LT(muzzle.y, head.y - 6.0f);
        EXPECT_GT(Vec3_Dot(barrel, Actor_GetForwardVector(a)), 0.85f) << "points ahead";
    }
}

// A player aims by turning the upper body toward the aim point: the chest
// (square to the shoulders) must end up facing it, on either side.
TEST_F(Placed, UpperBodyTurnsTowardTheAimPoint) {
    for (float yaw : kYaws)
        for (float side : {-50.0f, 0.0f, 35.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " aim " << side);
            CActor* a = Place("hero", yaw);
            ASSERT_NE(a, nullptr);
            const i32 lshoulder = Actor_FindBone(a, "Bip01 L UpperArm"), rshoulder = Actor_FindBone(a, "Bip01 R UpperArm");
            ASSERT_GE(lshoulder, 0);
            ASSERT_GE(rshoulder, 0);
            Vec3 fwd = Actor_GetForwardVector(a);
            const float t = side * kDegToRad;
            Vec3 aim{fwd.x * std::cos(t) - fwd.z * std::sin(t), 0, fwd.x * std::sin(t) + fwd.z * std::cos(t)};
            Actor_TurnBoneToPoint(a, a->boneSpine1, kSpot + aim * 300.0f, 0.0f);
            Vec3 chest = Vec3_Normalize(Vec3_Cross(BoneAt(a, rshoulder) - BoneAt(a, lshoulder), Vec3{0, 1, 0}));
            EXPECT_GT(Vec3_Dot(chest, aim), 0.97f);
            Vec3 spine = BoneAt(a, Actor_FindBone(a, "Bip01 Neck")) - BoneAt(a, a->boneSpine1);
            EXPECT_LT(Vec3_Length(Flat(spine)), 0.1f * Vec3_Length(spine)) << "twists, does not bend";
        }
}

TEST_F(Placed, PropsStandOnTheGroundAndTheChickenFacesItsYaw) {
    for (const mkdata::Entry* e : manifest_->Of("object")) {
        const std::string& shape = e->args.at(0);
        if (shape != "box" && shape != "cylinder" && shape != "sphere" && shape != "turret") continue;
        SCOPED_TRACE(e->name);
        CActor* a = Place(e->name, 1.2f);
        if (!a) continue;
        float low = 1e9f, high = -1e9f;
        for (const Vec3& v : Vertices(a)) {
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        EXPECT_NEAR(low, kSpot.y, 0.5f) << "stands on its base";
        EXPECT_GT(high - low, 0.15f * float(std::atof(e->args.at(2).c_str())));
    }
    // A chicken is turned a quarter further than other models; its beak
    // (the farthest point ahead) must still lead along its yaw.
    const mkdata::Entry* chicken = nullptr;
    for (const mkdata::Entry* e : manifest_->Of("object"))
        if (e->name == "Chicken") chicken = e;
    ASSERT_NE(chicken, nullptr);
    const float size = float(std::atof(chicken->args.at(2).c_str()));
    for (float yaw : kYaws) {
        SCOPED_TRACE(yaw);
        CActor* a = Place("Chicken", yaw);
        ASSERT_NE(a, nullptr);
        a->enemyType = kEnemyTypeChicken;  // as its spawner sets it
        Vec3 fwd = Actor_GetForwardVector(a);
        float front = -1e9f, back = -1e9f;
        for (const Vec3& v : Vertices(a)) {
            front = std::max(front, Vec3_Dot(Flat(v - kSpot), fwd));
            back = std::max(back, -Vec3_Dot(Flat(v - kSpot), fwd));
        }
        EXPECT_GT(front, 0.45f * size);
        EXPECT_LT(back, 0.4f * size);
    }
}

// Path-map cell of a world point, as the game converts it.
std::pair<int, int> Cell(float x, float z) {
    const float cs = 128.0f / 64.0f * 9.173228f;
    auto clamp = [](int v) { return v < 0 ? 0 : v > 63 ? 63 : v; };
    return {clamp(32 - int((z - cs / 2) / cs)), clamp(32 - int((x - cs / 2) / cs))};  // column, row
}

// The path grid of an image ('X' blocked, ' ' free; row r, column c at r * 64 + c).
std::vector<char> ReadPathGrid(const std::string& gamePath) {
    std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, gamePath));
    if (b.size() < 18 + 64 * 64 * 3) return {};
    std::vector<char> grid(64 * 64);
    for (int stored = 0; stored < 64; ++stored)
        for (int c = 0; c < 64; ++c) {
            size_t p = 18 + (size_t(stored) * 64 + c) * 3;
            grid[size_t(63 - stored) * 64 + c] = (b[p] | b[p + 1] | b[p + 2]) ? 'X' : ' ';
        }
    return grid;
}

// The cells under the built-in blocks and fences of a map, through the
// game's own layout table, on an empty grid (none for other maps).
std::vector<bool> BuiltinPieceCells(const std::string& name) {
    std::vector<bool> piece(64 * 64, false);
    std::memset(g_PathGrid, ' ', 64 * 64);
    const float cell = 128.0f / 64.0f * 9.173228f;
    const Vec3 origin{-32 * cell, 0, -32 * cell};
    PathMap_SetOrigin(&origin, cell);
    if (Level_BlockBuiltinLayoutCells(name.c_str()))
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = g_PathGrid[i] != ' ';
    PathMap_Clear();
    return piece;
}

// Empty when the path map is 64 x 64, 24-bit, and every default spawn point
// is on a free cell from which the middle of the level can be reached. The
// cells of built-in pieces count as free: the pieces break.
std::string CheckPathMap(const std::string& gamePath, const std::vector<bool>& pieces = {}) {
    std::vector<uint8_t> b = Load(mkdata::HostPath(kDataDir, gamePath));
    if (b.size() < 18) return "missing";
    if (U16(b, 12) != 64 || U16(b, 14) != 64 || b[16] != 24) return "not 64 x 64 x 24";
    std::vector<char> grid = ReadPathGrid(gamePath);
    if (grid.empty()) return "short";
    for (size_t i = 0; i < pieces.size() && i < grid.size(); ++i)
        if (pieces[i]) grid[i] = ' ';
    auto [c0, r0] = Cell(0, 0);
    std::vector<bool> seen(64 * 64, false);
    std::deque<int> open{r0 * 64 + c0};
    if (grid[size_t(r0) * 64 + c0] != ' ') return "the middle is blocked";
    seen[size_t(r0) * 64 + c0] = true;
    while (!open.empty()) {
        int s = open.front();
        open.pop_front();
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int r = s / 64 + dr, c = s % 64 + dc;
                if (r < 0 || c < 0 || r > 63 || c > 63 || seen[size_t(r) * 64 + c] || grid[size_t(r) * 64 + c] != ' ')
                    continue;
                seen[size_t(r) * 64 + c] = true;
                open.push_back(r * 64 + c);
            }
    }
    const float d = 570.8662f;
    const float spawns[8][2] = {{d, d}, {-d, d}, {-d, -d}, {d, -d}, {0, -d}, {d, 0}, {0, d}, {-d, 0}};
    for (const auto& s : spawns) {
        auto [c, r] = Cell(s[0], s[1]);
        if (!seen[size_t(r) * 64 + c]) return "spawn point " + std::to_string(int(s[0])) + "," + std::to_string(int(s[1])) + " cut off";
    }
    return "";
}

TEST_F(Data, EveryLevelHasAWalkablePathMap) {
    std::vector<const mkdata::Entry*> levels = manifest_->Of("level");
    std::set<std::string> names;
    for (const mkdata::Entry* e : levels) {
        names.insert(e->name);
        const bool builtin = std::find(e->args.begin(), e->args.end(), "builtin") != e->args.end();
        EXPECT_EQ(CheckPathMap("levels\\" + e->name + ".tga", builtin ? BuiltinPieceCells(e->name) : std::vector<bool>{}),
                  "")
            << e->name;
    }
    // The fallback level and the lists of the menus and missions.
    for (const char* n : {"gasstation", "warehouse_wide", "shed_wide", "roadworks", "cemetery", "kingofthehill",
                          "firebase", "bridge", "oilplatform", "thefarm", "prison", "asylumb", "cemeteryb",
                          "thefield", "bootcamp", "bridge_coop", "asylumb_coop", "highway", "asylum", "shed",
                          "railroad", "highwaypileup", "area", "bridgedusk", "containers", "road", "gasstationdusk",
                          "trenches"})
        EXPECT_TRUE(names.count(n)) << n << " is not listed";
}

// Empty when the level's mesh and collision scene read through the game's
// loader, with triangles, and the mesh's textures exist.
std::string CheckLevelMeshes(const std::string& base) {
    Sys_SetDataDir(kDataDir);
    for (const char* suffix : {".map", "_col.map"}) {
        std::string path = base + suffix;
        LevelMesh* mesh = LevelMesh_Load(path.c_str(), 0);
        if (!mesh) return path + " does not load";
        std::string why;
        if (mesh->vertices.empty() || mesh->indices.size() < 3) why = path + " has no triangles";
        for (const LevelMaterial& m : mesh->materials)
            if (!m.texture.empty() && !ReadTga(mkdata::HostPath(kDataDir, m.texture)).error.empty())
                why = path + " names the missing texture " + m.texture;
        if (std::string(suffix) == ".map" && mesh->materials.empty()) why = path + " has no materials";
        LevelMesh_Release(mesh);
        delete mesh;
        if (!why.empty()) return why;
    }
    return "";
}

TEST_F(Data, EveryLevelHasItsMeshAndCollisionScene) {
    for (const mkdata::Entry* e : manifest_->Of("level"))
        EXPECT_EQ(CheckLevelMeshes("levels\\" + e->name), "") << e->name;
    for (const mkdata::Entry* e : manifest_->Of("custom"))
        EXPECT_EQ(CheckLevelMeshes("custom\\" + e->name + "\\" + e->name), "") << e->name;
}

// Empty when the entity scene holds the nodes the level loader reads.
std::string CheckEntityScene(const std::string& path, bool spawns = true) {
    Sys_SetDataDir(kDataDir);
    LevelMesh* scene = LevelMesh_Load(path.c_str(), 0);
    if (!scene) return path + " does not load";
    std::string why;
    if (LevelMesh_CollectHelpersByPrefix(scene, "spawn") != (spawns ? 8 : 0))
        why = spawns ? "not eight spawn nodes" : "spawn nodes";
    Vec3 p;
    for (const char* node : {"target", "playerspawn"})
        if (LevelMesh_GetHelperPosition(scene, node, &p, -1) < 0) why = std::string("no ") + node + " node";
    delete scene;
    return why;
}

TEST_F(Data, EntityScenesExceptForBuiltInLayouts) {
    for (const mkdata::Entry* e : manifest_->Of("level")) {
        bool builtin = std::find(e->args.begin(), e->args.end(), "builtin") != e->args.end();
        std::string path = "levels\\" + e->name + "_npc.map";
        if (builtin)
            EXPECT_FALSE(Sys_FileExists(path)) << path;
        else
            EXPECT_EQ(CheckEntityScene(path, std::find(e->args.begin(), e->args.end(), "nospawn") == e->args.end()), "")
                << e->name;
    }
    for (const mkdata::Entry* e : manifest_->Of("custom")) {
        const std::string path = "custom\\" + e->name + "\\" + e->name + "_npc.map";
        if (std::find(e->args.begin(), e->args.end(), "nonpc") != e->args.end())
            EXPECT_FALSE(Sys_FileExists(path)) << path;
        else
            EXPECT_EQ(CheckEntityScene(path), "") << e->name;
    }
}

// Empty when the drawn mesh carries the mission spawn points spawn1 to
// spawn8, each with its opening group after the "_".
std::string CheckMeshSpawnPoints(const std::string& path) {
    Sys_SetDataDir(kDataDir);
    LevelMesh* mesh = LevelMesh_Load(path.c_str(), 0);
    if (!mesh) return path + " does not load";
    std::string why;
    Vec3 p;
    for (int i = 1; i <= 8; ++i) {
        std::string node = "spawn" + std::to_string(i);
        if (LevelMesh_GetHelperPosition(mesh, node.c_str(), &p, 6) < 0) why = "no " + node;
    }
    const int n = LevelMesh_CollectHelpersByPrefix(mesh, "spawn");
    for (int i = 0; i < n; ++i) {
        const char* name = LevelMesh_GetCollectedName(i);
        const char* group = name ? std::strchr(name, '_') : nullptr;
        if (!group || std::atoi(group + 1) <= 0) why = std::string(name ? name : "?") + " has no opening group";
    }
    LevelMesh_Release(mesh);
    delete mesh;
    return why;
}

// A mission may be played on any map of the list (the barricade map "bridge"
// among them) and reads the spawn points of its drawn mesh.
TEST_F(Data, EveryLevelMeshCarriesMissionSpawnPoints) {
    for (const mkdata::Entry* e : manifest_->Of("level"))
        EXPECT_EQ(CheckMeshSpawnPoints("levels\\" + e->name + ".map"), "") << e->name;
}

// Where the game stands a level: turned a quarter about the vertical axis,
// then moved by its world offset; the mesh, the collision scene and the named
// points alike.
Vec3 PlaceInWorld(const LevelMesh& scene, Vec3 p, const mkdata::WorldOffset& o) {
    const Mat4 pose = Mat4_Multiply(Mat4_RotationY(1.5707964f), Mat4_Translation(o.x, 0, o.z));
    return Vec3_TransformCoord(p + scene.origin, pose);
}

// Empty when the level, placed in the world as the game places it, lies on
// its path map: every cell under an obstacle or a built-in block or fence is
// blocked, every other blocked cell touches an obstacle, and the named points
// land on free cells inside the walls.
std::string CheckPlacedLevel(const std::string& base, bool entities, const mkdata::WorldOffset& offset,
                             const std::string& builtinName = "") {
    Sys_SetDataDir(kDataDir);
    std::vector<char> grid = ReadPathGrid(base + ".tga");
    if (grid.empty()) return "no path map";
    const std::vector<bool> piece = builtinName.empty() ? std::vector<bool>(64 * 64, false) : BuiltinPieceCells(builtinName);
    if (!builtinName.empty() && std::find(piece.begin(), piece.end(), true) == piece.end())
        return "no built-in piece stands on the map";
    LevelMesh* col = LevelMesh_Load((base + "_col.map").c_str(), 0);
    if (!col) return "no collision scene";
    // The tops of the obstacles (and walls): every triangle above the ground.
    struct Top {
        Vec3 a, b, c;
        float minX, maxX, minZ, maxZ;
    };
    std::vector<Top> tops;
    for (size_t i = 0; i + 2 < col->indices.size(); i += 3) {
        Vec3 v[3];
        for (int k = 0; k < 3; ++k) v[k] = PlaceInWorld(*col, col->vertices.at(col->indices[i + k]).position, offset);
        if (std::min({v[0].y, v[1].y, v[2].y}) < 1.0f) continue;
        tops.push_back({v[0], v[1], v[2], std::min({v[0].x, v[1].x, v[2].x}), std::max({v[0].x, v[1].x, v[2].x}),
                        std::min({v[0].z, v[1].z, v[2].z}), std::max({v[0].z, v[1].z, v[2].z})});
    }
    LevelMesh_Release(col);
    delete col;
    if (tops.empty()) return "no obstacles in the collision scene";
    auto side = [](const Vec3& p, const Vec3& a, const Vec3& b) {
        return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    };
    const float cs = 128.0f / 64.0f * 9.173228f;
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const Vec3 centre{(32.0f - float(r) + 0.5f) * cs, 0, (32.0f - float(c) + 0.5f) * cs};
            bool under = false, touches = false;
            for (const Top& t : tops) {
                const float s1 = side(centre, t.a, t.b), s2 = side(centre, t.b, t.c), s3 = side(centre, t.c, t.a);
                under = under || (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
                touches = touches || (centre.x + cs / 2 >= t.minX && centre.x - cs / 2 <= t.maxX &&
                                      centre.z + cs / 2 >= t.minZ && centre.z - cs / 2 <= t.maxZ);
            }
            const bool blocked = grid[size_t(r) * 64 + c] == 'X';
            const bool underPiece = piece[size_t(r) * 64 + c];
            if (under && !blocked)
                return "cell " + std::to_string(c) + "," + std::to_string(r) + " lies under an obstacle but is free";
            if (underPiece && !blocked)
                return "cell " + std::to_string(c) + "," + std::to_string(r) + " lies under a built-in piece but is free";
            if (blocked && !touches && !underPiece)
                return "cell " + std::to_string(c) + "," + std::to_string(r) + " is blocked with no obstacle near";
        }
    // The named points: the mesh's mission spawn points and the entity scene's.
    std::vector<std::string> scenes = {base + ".map"};
    if (entities) scenes.push_back(base + "_npc.map");
    for (const std::string& path : scenes) {
        LevelMesh* scene = LevelMesh_Load(path.c_str(), 0);
        if (!scene) return path + " does not load";
        std::string why;
        for (const LevelHelper& h : scene->helpers) {
            const Vec3 p = PlaceInWorld(*scene, h.position, offset);
            auto [col, row] = Cell(p.x, p.z);
            if (std::fabs(p.x) > 600 || std::fabs(p.z) > 600) why = std::string(h.name) + " lies outside the walls";
            else if (grid[size_t(row) * 64 + col] != ' ') why = std::string(h.name) + " lies on a blocked cell";
        }
        LevelMesh_Release(scene);
        delete scene;
        if (!why.empty()) return path + ": " + why;
    }
    return "";
}

TEST_F(Data, PlacedLevelsLieOnTheirPathMaps) {
    for (const mkdata::Entry* e : manifest_->Of("level")) {
        const bool builtin = std::find(e->args.begin(), e->args.end(), "builtin") != e->args.end();
        EXPECT_EQ(CheckPlacedLevel("levels\\" + e->name, !builtin, mkdata::LevelWorldOffset(*e), builtin ? e->name : ""), "")
            << e->name;
    }
    for (const mkdata::Entry* e : manifest_->Of("custom"))
        EXPECT_EQ(CheckPlacedLevel("custom\\" + e->name + "\\" + e->name,
                                   std::find(e->args.begin(), e->args.end(), "nonpc") == e->args.end(),
                                   mkdata::LevelWorldOffset(*e)),
                  "") << e->name;
}

TEST_F(Data, CustomLevelHasItsSettingsAndPathMap) {
    std::vector<const mkdata::Entry*> custom = manifest_->Of("custom");
    ASSERT_FALSE(custom.empty());
    for (const mkdata::Entry* e : custom) {
        std::string folder = "custom\\" + e->name + "\\";
        EXPECT_EQ(CheckPathMap(folder + e->name + ".tga"), "") << e->name;
        EXPECT_EQ(CheckPathMap("custom\\" + e->name + ".tga"), "") << e->name;
        std::ifstream in(mkdata::HostPath(kDataDir, folder + "map.txt"));
        ASSERT_TRUE(bool(in)) << folder << "map.txt";
        static const std::set<std::string> keys = {"AMBIENTR", "AMBIENTG", "AMBIENTB", "DIRECTIONALR",
                                                   "DIRECTIONALG", "DIRECTIONALB", "ISBARRICADELEVEL"};
        std::string line;
        int statements = 0;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == ' ' || line[0] == '/' || line[0] == '#' || line[0] == '[') continue;
            ASSERT_EQ(line.back(), ';') << line;
            size_t eq = line.find('=');
            ASSERT_NE(eq, std::string::npos) << line;
            EXPECT_TRUE(keys.count(line.substr(0, eq))) << line;
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[eq + 1]))) << line;
            ++statements;
        }
        EXPECT_EQ(statements, 7);
    }
}

// The object names the game's own tables look up resolve on the data through
// the game's loaders: the registry read and every model template made, then
// the gibs and shells, every zombie type, every weapon row's pickup and the
// skies found by name.
TEST_F(Placed, NamesTheGameLooksUpResolveThroughItsLoaders) {
    Console_Clear();
    const int registered = RegObject_RegisterObjects("registry.txt");
    EXPECT_EQ(registered, int(manifest_->Of("object").size()));
    EXPECT_EQ(RegObject_LoadAll(false), registered);
    for (int i = 0; i < Console_GetLineCount(); ++i)
        EXPECT_EQ(Console_GetLine(i).find(L"Failed"), std::wstring::npos) << std::string(
            Console_GetLine(i).begin(), Console_GetLine(i).end());

    Gibs_LoadModels();
    for (Cal3DActor* gib : g_GibModels) EXPECT_NE(gib, nullptr);
    for (u32 bit = 1; bit <= 0x2000000u; bit <<= 1) {
        const char* name = Zombie_TypeName(bit);
        EXPECT_NE(Cal3DActor_FindByName(name), nullptr) << "zombie type " << bit << " " << name;
    }
    ASSERT_EQ(WeaponTable_Init(), 24);
    for (int row = 0; row < WeaponTable_Count(); ++row) {
        const char* model = WeaponTable_Get(row)->modelName;
        RegObject* def = RegObject_FindByName(model);
        ASSERT_NE(def, nullptr) << "weapon row " << row << " " << model;
        EXPECT_TRUE(def->flags & kRegWeapon) << model;
        EXPECT_TRUE(def->flags & kRegCollectible) << model;
        EXPECT_NE(Cal3DActor_FindByName(model), nullptr) << model;
    }
    for (const char* sky : {"sky", "skydusk", "skysea"}) EXPECT_NE(Cal3DActor_FindByName(sky), nullptr) << sky;
    RegObject_FreeAll();
}

// The string literals of a source file, comments left out.
std::vector<std::string> StringLiterals(const std::string& text) {
    std::vector<std::string> out;
    enum { kCode, kLine, kBlock, kString, kChar } state = kCode;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i], next = i + 1 < text.size() ? text[i + 1] : '\0';
        switch (state) {
            case kCode:
                if (c == '/' && next == '/') state = kLine;
                else if (c == '/' && next == '*') state = kBlock, ++i;
                else if (c == '"') state = kString, cur.clear();
                else if (c == '\'') state = kChar;
                break;
            case kLine:
                if (c == '\n') state = kCode;
                break;
            case kBlock:
                if (c == '*' && next == '/') state = kCode, ++i;
                break;
            case kString:
                if (c == '\\' && next) cur += next, ++i;  // "\\" is one backslash
                else if (c == '"') out.push_back(cur), state = kCode;
                else cur += c;
                break;
            case kChar:
                if (c == '\\') ++i;
                else if (c == '\'') state = kCode;
                break;
        }
    }
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A data file name as the code writes one: a game path (letters, digits, "_",
// "\" and the "%d" / "%s" of a format) with one of the data extensions.
bool IsDataFileName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    static const std::set<std::string> kExtensions = {".wav", ".tga", ".dds", ".jpg", ".flm", ".map"};
    if (!kExtensions.count(name.substr(dot))) return false;
    // Not a bare suffix such as "_npc.map".
    if (!std::isalnum(static_cast<unsigned char>(name[0])) && name[0] != '%') return false;
    if (name[dot - 1] == '\\') return false;
    for (size_t i = 0; i < dot; ++i) {
        const char c = name[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '\\' && c != '%') return false;
    }
    return true;
}

// The name matches the pattern, where "%d" or "%s" stands for one or more
// characters other than "\".
bool FormatMatches(const char* pattern, const char* name) {
    if (!*pattern) return !*name;
    if (pattern[0] == '%' && pattern[1]) {
        for (const char* p = name; *p && *p != '\\'; ++p)
            if (FormatMatches(pattern + 2, p + 1)) return true;
        return false;
    }
    return *pattern == *name && FormatMatches(pattern + 1, name + 1);
}

// Every data file the game's code names, from its sounds to its level files,
// is in the list (and so generated and checked above). Format strings such as
// "weapons\%d\spindown.wav" must match at least one listed file.
TEST_F(Data, EveryFileTheCodeNamesIsListed) {
    std::vector<std::string> sounds, others;
    for (const mkdata::Entry& e : manifest_->entries) {
        if (e.kind == "sound" || e.kind == "music") sounds.push_back(Lower(e.kind + "\\44\\" + e.name));
        else if (e.kind == "texture" || e.kind == "jpeg" || e.kind == "movie") others.push_back(Lower(e.name));
        else if (e.kind == "level")
            for (const char* suffix : {".map", "_col.map", "_npc.map", ".tga"})
                others.push_back(Lower("levels\\" + e.name + suffix));
    }
    int checked = 0;
    for (const char* folder : {"app", "engine", "render", "sound", "world", "combat", "game", "hud", "menu", "online",
                               "movie", "platform"}) {
        const std::filesystem::path root = std::filesystem::path(KORVANE_SOURCE_DIR) / folder;
        if (!std::filesystem::is_directory(root)) continue;
        for (const auto& f : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = f.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::vector<uint8_t> bytes = Load(f.path().string());
            for (const std::string& literal : StringLiterals(std::string(bytes.begin(), bytes.end()))) {
                const std::string name = Lower(literal);
                if (!IsDataFileName(name)) continue;
                bool found = false;
                if (name.compare(name.size() - 4, 4, ".wav") == 0) {
                    // Sounds are named below "sound\44\", music below "music\44\".
                    for (const std::string& l : sounds)
                        found = found || FormatMatches(("sound\\44\\" + name).c_str(), l.c_str()) ||
                                FormatMatches(("music\\44\\" + name).c_str(), l.c_str());
                } else {
                    for (const std::string& l : others) found = found || FormatMatches(name.c_str(), l.c_str());
                }
                EXPECT_TRUE(found) << literal << " (" << f.path().lexically_relative(KORVANE_SOURCE_DIR).string()
                                   << ") is not in needs.txt";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20) << "the source scan found too few file names";
}

// What the README's run command does on the generated data: the game starts,
// runs 300 frames with sound on (OpenAL's null device) and shuts down, and
// its log names no file it could not read.
TEST_F(Data, GameRunsOnItWithoutAMissingFile) {
    const std::string exe = std::string(KORVANE_BINARY_DIR) + "/korvane";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "korvane not built";
    // Offline: a first start with the online service logs the cloud copies
    // it does not find yet, which says nothing of the data set.
    const std::string dir = std::string(KORVANE_BINARY_DIR) + "/test-tmp/data-run-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    const std::string conf = dir + "/alsoft.conf", log = dir + "/log.txt";
    std::ofstream(conf) << "[general]\ndrivers=null\n";
    const std::string cmd = "ALSOFT_CONF='" + conf + "' ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '" + exe +
                            "' --headless --offline --frames 300 --log --frame-time 0.016 --data '" + kDataDir + "' --home '" +
                            dir + "/home' >'" + log + "' 2>&1 </dev/null";
    const int rc = std::system(cmd.c_str());
    std::vector<uint8_t> bytes = Load(log);
    const std::string out(bytes.begin(), bytes.end());
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("Sound_Init(): OK"), std::string::npos) << out;
    EXPECT_NE(out.find("NumRegistered: " + std::to_string(manifest_->Of("object").size())), std::string::npos) << out;
    EXPECT_NE(out.find("Engine_Shutdown(): OK"), std::string::npos) << out;
    for (const char* bad : {"cannot read", "cannot load", "cannot open", "refused", "Failed", "missing"})
        EXPECT_EQ(out.find(bad), std::string::npos) << "\"" << bad << "\" in the log:\n" << out;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// Not a check: lists what the data set still lacks, so that it shows in the log.
TEST_F(Data, ListsWhatIsStillPending) {
    for (const mkdata::Entry* e : manifest_->Of("pending"))
        std::cout << "[ PENDING  ] " << e->name << ": " << e->args.at(0) << "\n";
}

}  // namespace

TEST_F(Data, EntityScenesHoldTheNodesTheirEntriesAsk) {
    Sys_SetDataDir(kDataDir);
    auto names = [](const std::string& path) {
        std::vector<std::string> out;
        LevelMesh* scene = LevelMesh_Load(path.c_str(), 0);
        if (!scene) return out;
        for (const LevelHelper& h : scene->helpers) out.push_back(h.name);
        LevelMesh_Release(scene);
        delete scene;
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const std::string& prefix) {
        return std::any_of(v.begin(), v.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
    };
    for (const mkdata::Entry& entry : manifest_->entries) {
        const mkdata::Entry* e = &entry;
        if (e->kind != "level" && e->kind != "custom") continue;
        const auto& a = e->args;
        const std::string base = e->kind == "level" ? "levels\\" + e->name : "custom\\" + e->name + "\\" + e->name;
        const std::vector<std::string> n = names(base + "_npc.map");
        if (std::find(a.begin(), a.end(), "entities") != a.end()) {
            for (const char* p : {"barricade", "sentrygun", "npcsoldier", "camerastart", "cameraend", "cameratarget"})
                EXPECT_TRUE(has(n, p)) << base << " " << p;
        }
        if (std::find(a.begin(), a.end(), "nospawn") != a.end()) {
            EXPECT_FALSE(n.empty()) << base;
            EXPECT_FALSE(has(n, "spawn")) << base;
        }
        if (std::find(a.begin(), a.end(), "nonpc") != a.end()) {
            EXPECT_TRUE(n.empty()) << base;
        }
    }
    std::ifstream in(mkdata::HostPath(kDataDir, "custom\\garage\\map.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("ISBARRICADELEVEL=1;"), std::string::npos);
}
