// Level data: each level's layout of obstacles, drawn into its 64 x 64 path
// map, and the settings file of the user-made level.
#include <cmath>

#include "mkdata.h"

namespace mkdata {
namespace {

constexpr int kGrid = 64;
constexpr float kCell = 128.0f / 64.0f * 9.173228f;  // the cell size every level uses, inches
constexpr float kMetre = 39.37008f;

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

// 24-bit TGA whose first stored row is grid row 63: white is blocked, black free.
bool WritePathMap(const std::string& hostPath, const std::string& name) {
    std::vector<bool> grid = Blocked(Layout(name));
    Image img(kGrid, kGrid, Colour{0, 0, 0, 255});
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            if (grid[size_t(r) * kGrid + c]) img.At(c, r) = Colour{255, 255, 255, 255};
    // EncodeTga stores the image's last row first: image row r is grid row r.
    return WriteFile(hostPath, EncodeTga(img, false));
}

}  // namespace

bool MakeLevel(const std::string& root, const Entry& e) {
    return WritePathMap(HostPath(root, "levels\\" + e.name + ".tga"), e.name);
}

bool MakeCustomLevel(const std::string& root, const Entry& e) {
    const std::string folder = "custom\\" + e.name + "\\";
    std::string mapTxt =
        "// settings of the user-made level " + e.name + "\n"
        "AMBIENTR=40;\nAMBIENTG=36;\nAMBIENTB=30;\n"
        "DIRECTIONALR=255;\nDIRECTIONALG=230;\nDIRECTIONALB=190;\n"
        "ISBARRICADELEVEL=0;\n";
    return WriteText(HostPath(root, folder + "map.txt"), mapTxt) &&
           WritePathMap(HostPath(root, folder + e.name + ".tga"), e.name);
}

}  // namespace mkdata
