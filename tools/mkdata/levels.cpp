// Level data: each level's layout of obstacles, drawn into its 64 x 64 path
// map, and the settings file of the user-made level.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "game/game.h"
#include "mkdata.h"
#include "world/world.h"

namespace mkdata {
namespace {

constexpr int kGrid = 64;
constexpr float kCell = 128.0f / 64.0f * 9.173228f;  // the cell size every level uses, inches
constexpr float kMetre = kInchesPerMeter;

// The game stands a level in the world turned a quarter about the vertical
// axis and moved by its world offset, its mesh, collision scene and named
// points alike, while the path map, the playfield and the default spawn
// points are in world coordinates round the origin. The layout is made in
// world coordinates and written in the level's own, so that once placed it
// lies on its path map: world (x, z) = (file z + offset x, -file x + offset z).
struct FilePoint {
    float x, y, z;
};
FilePoint ToFile(const WorldOffset& o, float x, float y, float z) { return FilePoint{o.z - z, y, x - o.x}; }

struct Obstacle {
    float x, z, halfX, halfZ, height;  // inches
};

// The obstacles of a level, drawn from its name. They keep clear of the
// middle (players start there) and of the eight default spawn points at 14.5 m.
std::vector<Obstacle> Layout(const std::string& name) {
    Rng rng(NameHash(name));
    std::vector<Obstacle> out;
    int count = 5 + int(rng.Next() % 5);
    while (int(out.size()) < count) {
        float angle = rng.Unit() * 6.2831853f;
        float dist = (4.0f + rng.Unit() * 7.0f) * kMetre;
        Obstacle o{std::cos(angle) * dist, std::sin(angle) * dist, (0.5f + rng.Unit()) * kMetre,
                   (0.5f + rng.Unit()) * kMetre, (1.0f + rng.Unit() * 1.5f) * kMetre};
        bool clear = true;
        for (const Obstacle& p : out)
            if (std::fabs(p.x - o.x) < p.halfX + o.halfX + kMetre && std::fabs(p.z - o.z) < p.halfZ + o.halfZ + kMetre)
                clear = false;
        if (clear) out.push_back(o);
    }
    return out;
}

// Row r, column c: blocked where the cell's centre lies in an obstacle. The
// outer cells stay open: spawn points near the edge map onto them.
std::vector<bool> Blocked(const std::vector<Obstacle>& obstacles) {
    std::vector<bool> grid(kGrid * kGrid, false);
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c) {
            bool b = false;
            float x = (32.0f - float(r) + 0.5f) * kCell, z = (32.0f - float(c) + 0.5f) * kCell;
            for (const Obstacle& o : obstacles)
                if (std::fabs(x - o.x) <= o.halfX + kCell / 2 && std::fabs(z - o.z) <= o.halfZ + kCell / 2) b = true;
            grid[size_t(r) * kGrid + c] = b;
        }
    return grid;
}

// The built-in barricade blocks and fences stand on blocked cells, which a
// piece opens when it breaks: the game's own layout table and piece areas
// block them on the grid.
void BlockBuiltinPieces(const std::string& name, std::vector<bool>& grid) {
    for (int i = 0; i < kGrid * kGrid; ++i) g_PathGrid[i] = grid[size_t(i)] ? 'X' : ' ';
    const Vec3 origin{-32 * kCell, 0, -32 * kCell};
    PathMap_SetOrigin(&origin, kCell);
    if (!Level_BlockBuiltinLayoutCells(name.c_str())) return;
    for (int i = 0; i < kGrid * kGrid; ++i) grid[size_t(i)] = g_PathGrid[i] != ' ';
}

// 24-bit TGA whose first stored row is grid row 63: white is blocked, black free.
bool WritePathMap(const std::string& hostPath, const std::string& name, bool builtin) {
    std::vector<bool> grid = Blocked(Layout(name));
    if (builtin) BlockBuiltinPieces(name, grid);
    Image img(kGrid, kGrid, Colour{0, 0, 0, 255});
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            if (grid[size_t(r) * kGrid + c]) img.At(c, r) = Colour{255, 255, 255, 255};
    // EncodeTga stores the image's last row first: image row r is grid row r.
    return WriteFile(hostPath, EncodeTga(img, false));
}

// Where the walls round the playfield stand (their inner faces): beyond the
// path map and the spawn points at 14.5 m, and on the king-of-the-hill map
// also beyond the playfield that the game keeps its players in, whose
// corners are their start points.
struct WallRect {
    float x0, x1, z0, z1;
};
WallRect WallsOf(const std::string& name) {
    WallRect r{-620, 620, -620, 620};
    const GameState saved = g_Game;
    Game_SetType(kGameFreePlay);
    Game_SetNetMode(kNetOnline);
    Game_SetMapIndex(0);
    Game_SetCustomLevelIndex(-1);
    Game_SetBarricade(0);
    Game_SetKingOfTheHill(1);
    if (strcasecmp(Level_ChooseMapName(), name.c_str()) == 0) {
        Vec3 lo, hi;
        Level_ClampToBounds(&lo, Vec3{-1e5f, 0, -1e5f});
        Level_ClampToBounds(&hi, Vec3{1e5f, 0, 1e5f});
        const float clear = 0.5f * kMetre;  // a player's half width and a little
        r = WallRect{std::min(r.x0, lo.x - clear), std::max(r.x1, hi.x + clear), std::min(r.z0, lo.z - clear),
                     std::max(r.z1, hi.z + clear)};
    }
    g_Game = saved;
    return r;
}

// Wavefront OBJ of the level: ground, the walls round the playfield and the
// obstacles of its layout, in inches with y up, in the level's own
// coordinates. Without materials it is the collision scene.
std::string LevelObj(const std::string& name, bool drawn, const WorldOffset& offset) {
    std::string obj = "# level " + name + ", generated by mkdata\n";
    if (drawn) obj += "mtllib " + name + ".mtl\n";
    int vertices = 0;
    char buf[160];
    auto quad = [&](const char* mtl, float (*corners)[3], float tile) {
        if (drawn) obj += std::string("usemtl ") + mtl + "\n";
        for (int i = 0; i < 4; ++i) {
            const FilePoint p = ToFile(offset, corners[i][0], corners[i][1], corners[i][2]);
            std::snprintf(buf, sizeof buf, "v %.3f %.3f %.3f\n", double(p.x), double(p.y), double(p.z));
            obj += buf;
        }
        if (drawn) {
            std::snprintf(buf, sizeof buf, "vt 0 0\nvt %.2f 0\nvt %.2f %.2f\nvt 0 %.2f\n", double(tile),
                          double(tile), double(tile), double(tile));
            obj += buf;
            std::snprintf(buf, sizeof buf, "f %d/%d %d/%d %d/%d %d/%d\n", vertices + 1, vertices + 1, vertices + 2,
                          vertices + 2, vertices + 3, vertices + 3, vertices + 4, vertices + 4);
        } else {
            std::snprintf(buf, sizeof buf, "f %d %d %d %d\n", vertices + 1, vertices + 2, vertices + 3, vertices + 4);
        }
        obj += buf;
        vertices += 4;
    };
    auto box = [&](const char* mtl, float x, float z, float hx, float hz, float h) {
        float x0 = x - hx, x1 = x + hx, z0 = z - hz, z1 = z + hz;
        float sides[5][4][3] = {
            {{x0, 0, z1}, {x1, 0, z1}, {x1, h, z1}, {x0, h, z1}}, {{x1, 0, z0}, {x0, 0, z0}, {x0, h, z0}, {x1, h, z0}},
            {{x1, 0, z1}, {x1, 0, z0}, {x1, h, z0}, {x1, h, z1}}, {{x0, 0, z0}, {x0, 0, z1}, {x0, h, z1}, {x0, h, z0}},
            {{x0, h, z1}, {x1, h, z1}, {x1, h, z0}, {x0, h, z0}}};
        for (auto& side : sides) quad(mtl, side, 1.0f);
    };
    const float g = 1000.0f;  // ground half size, inches
    float ground[4][3] = {{-g, 0, g}, {g, 0, g}, {g, 0, -g}, {-g, 0, -g}};
    quad("ground", ground, 20.0f);
    const WallRect r = WallsOf(name);
    const float t = 10.0f, h = 118.0f;
    const float cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2, hx = (r.x1 - r.x0) / 2, hz = (r.z1 - r.z0) / 2;
    box("wall", cx, r.z1 + t, hx + 2 * t, t, h);
    box("wall", cx, r.z0 - t, hx + 2 * t, t, h);
    box("wall", r.x1 + t, cz, t, hz, h);
    box("wall", r.x0 - t, cz, t, hz, h);
    for (const Obstacle& o : Layout(name)) box("crate", o.x, o.z, o.halfX, o.halfZ, o.height);
    return obj;
}

std::string LevelMtl(const std::string& name) {
    Colour c = HueColour(NameHash(name));
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "newmtl ground\nKd %.3f %.3f %.3f\nmap_Kd textures\\levels\\ground.tga\n"
                  "newmtl wall\nKd 0.6 0.6 0.62\nmap_Kd textures\\levels\\wall.tga\n"
                  "newmtl crate\nKd 1 1 1\nmap_Kd textures\\levels\\crate.tga\n",
                  double(0.5f + c.r / 510.0f), double(0.5f + c.g / 510.0f), double(0.5f + c.b / 510.0f));
    return buf;
}

// The eight spawn places every level keeps open (the default spawn points).
constexpr float kSpawnRing = 570.8662f;
const float kSpawns[8][2] = {{kSpawnRing, kSpawnRing}, {-kSpawnRing, kSpawnRing}, {-kSpawnRing, -kSpawnRing},
                             {kSpawnRing, -kSpawnRing}, {0, -kSpawnRing},         {kSpawnRing, 0},
                             {0, kSpawnRing},           {-kSpawnRing, 0}};

// One named point at a world position, written in the level's coordinates.
std::string PointLine(const WorldOffset& o, const std::string& name, float x, float z) {
    const FilePoint p = ToFile(o, x, 0, z);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s %.4f 0 %.4f\n", name.c_str(), double(p.x), double(p.z));
    return buf;
}

bool HasArg(const Entry& e, const char* word) {
    for (const std::string& a : e.args)
        if (a == word) return true;
    return false;
}

// Named points of the entity scene (the game turns and moves them together
// with the level): zombie spawn points on the open ring (unless "nospawn"),
// the zombies' target and the players' spawn in the middle; with "entities"
// also a barricade block, a sentry gun, an NPC soldier and the three camera
// points.
std::string EntityPoints(const WorldOffset& o, const Entry& e) {
    std::string text = "# entity scene, generated by mkdata\n";
    char name[32];
    for (int i = 0; i < 8 && !HasArg(e, "nospawn"); ++i) {
        // Later points open later: a delay in seconds and, in barricade games, a wave.
        std::snprintf(name, sizeof name, "spawn%02dd%dw%d", i + 1, i < 4 ? 0 : 20 * (i - 3), i < 4 ? 0 : i - 2);
        text += PointLine(o, name, kSpawns[i][0], kSpawns[i][1]);
    }
    text += PointLine(o, "target", 0, 0) + PointLine(o, "playerspawn", 0, 0);
    if (HasArg(e, "entities"))
        text += PointLine(o, "barricade01", 150, 100) + PointLine(o, "sentrygun01", -120, -80) +
                PointLine(o, "npcsoldier01", 80, -150) + PointLine(o, "camerastart", -40, -80) +
                PointLine(o, "cameraend", -60, 80) + PointLine(o, "cameratarget", 0, 40);
    return text;
}

// Named points of the drawn mesh: the mission spawn points "spawnN_K" (K the
// opening group of that point). Every level carries them: a mission may be
// played on a barricade map too, and only missions read them.
std::string MeshPoints(const WorldOffset& o) {
    std::string text = "# mesh spawn points, generated by mkdata\n";
    char name[32];
    for (int i = 0; i < 8; ++i) {
        std::snprintf(name, sizeof name, "spawn%d_%d", i + 1, 2 + i % 3);
        text += PointLine(o, name, kSpawns[i][0], kSpawns[i][1]);
    }
    return text;
}

// Runs the level converter: an OBJ file, a list of named points, or both.
bool Convert(const std::string& levelc, const std::string& obj, const std::string& outHost, bool collision,
             const std::string& points = "") {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(outHost).parent_path(), ec);
    std::string cmd = "'" + levelc + "'" + (obj.empty() ? "" : " --obj '" + obj + "'") +
                      (points.empty() ? "" : " --points '" + points + "'") + (collision ? " --collision" : "") + " '" +
                      outHost + "' >/dev/null";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "mkdata: levelc failed on %s\n", outHost.c_str());
        return false;
    }
    return true;
}

// Mesh, collision scene and (unless the level's layout is built in) entity
// scene of a level, made through levelc from files in the scratch folder.
bool MakeLevelMeshes(const LevelTools& tools, const Entry& e, const std::string& baseHost, bool builtin,
                     const WorldOffset& offset) {
    const std::string& name = e.name;
    if (tools.levelc.empty()) return true;  // meshes stay pending without the converter
    std::string src = tools.scratch + "/" + name;
    if (!WriteText(src + "/" + name + ".obj", LevelObj(name, true, offset)) || !WriteText(src + "/" + name + ".mtl", LevelMtl(name)) ||
        !WriteText(src + "/" + name + "_col.obj", LevelObj(name, false, offset)) ||
        !WriteText(src + "/" + name + "_mesh.txt", MeshPoints(offset)) || !WriteText(src + "/" + name + "_npc.txt", EntityPoints(offset, e)))
        return false;
    if (!Convert(tools.levelc, src + "/" + name + ".obj", baseHost + ".map", false, src + "/" + name + "_mesh.txt") ||
        !Convert(tools.levelc, src + "/" + name + "_col.obj", baseHost + "_col.map", true))
        return false;
    return builtin || Convert(tools.levelc, "", baseHost + "_npc.map", false, src + "/" + name + "_npc.txt");
}

// A built-in layout, or a user-made level without an entity scene.
bool IsBuiltin(const Entry& e) { return HasArg(e, "builtin") || HasArg(e, "nonpc"); }

}  // namespace

bool MakeLevel(const std::string& root, const Entry& e, const LevelTools& tools) {
    std::string base = HostPath(root, "levels\\" + e.name);
    return WritePathMap(base + ".tga", e.name, HasArg(e, "builtin")) && MakeLevelMeshes(tools, e, base, IsBuiltin(e), LevelWorldOffset(e));
}

bool MakeCustomLevel(const std::string& root, const Entry& e, const LevelTools& tools) {
    const std::string folder = "custom\\" + e.name + "\\";
    std::string mapTxt =
        "// settings of the user-made level " + e.name + "\n"
        "AMBIENTR=40;\nAMBIENTG=36;\nAMBIENTB=30;\n"
        "DIRECTIONALR=255;\nDIRECTIONALG=230;\nDIRECTIONALB=190;\n"
        "ISBARRICADELEVEL=" + std::string(HasArg(e, "barricade") ? "1" : "0") + ";\n";
    std::string base = HostPath(root, folder + e.name);
    // The path map inside the level's folder, and beside it as "custom\NAME.tga",
    // the other place a loader may look for a user-made level's map.
    return WriteText(HostPath(root, folder + "map.txt"), mapTxt) && WritePathMap(base + ".tga", e.name, false) &&
           WritePathMap(HostPath(root, "custom\\" + e.name + ".tga"), e.name, false) && MakeLevelMeshes(tools, e, base, IsBuiltin(e), LevelWorldOffset(e));
}

}  // namespace mkdata
