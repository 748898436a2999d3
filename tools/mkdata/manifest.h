// The list of everything the game loads from its data folder (needs.txt),
// read by the data generator and by the data test. Header-only so that both
// programs share one reader.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace mkdata {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int grey = 255;     // how a sheet paints it
    std::string label;  // an icon: the sign drawn on it
};

struct Entry {
    std::string kind;               // sound music texture jpeg movie object level custom pending
    std::string name;               // game path or object / level name
    std::vector<std::string> args;  // the words after the name
    int line = 0;
};

struct Manifest {
    std::vector<Entry> entries;
    std::map<std::string, std::vector<Rect>> rects;  // by texture path
    std::vector<std::string> errors;

    std::vector<const Entry*> Of(const std::string& kind) const {
        std::vector<const Entry*> out;
        for (const Entry& e : entries)
            if (e.kind == kind) out.push_back(&e);
        return out;
    }
};

// Expands the first "{...}" of a word ("a{1..3}b", "{x,y}") and recurses.
inline std::vector<std::string> ExpandBraces(const std::string& word) {
    size_t open = word.find('{');
    if (open == std::string::npos) return {word};
    size_t close = word.find('}', open);
    if (close == std::string::npos) return {word};
    std::string head = word.substr(0, open), tail = word.substr(close + 1);
    std::string body = word.substr(open + 1, close - open - 1);
    std::vector<std::string> choices;
    size_t dots = body.find("..");
    if (dots != std::string::npos && body.find(',') == std::string::npos) {
        int from = std::atoi(body.substr(0, dots).c_str());
        int to = std::atoi(body.substr(dots + 2).c_str());
        for (int i = from; i <= to; ++i) choices.push_back(std::to_string(i));
    } else {
        std::stringstream ss(body);
        std::string c;
        while (std::getline(ss, c, ',')) choices.push_back(c);
    }
    std::vector<std::string> out;
    for (const std::string& c : choices)
        for (const std::string& rest : ExpandBraces(tail)) out.push_back(head + c + rest);
    return out;
}

inline bool ParseManifest(const std::string& path, Manifest& m) {
    std::ifstream in(path);
    if (!in) {
        m.errors.push_back("cannot open " + path);
        return false;
    }
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        std::stringstream ss(text);
        std::string kind, name;
        ss >> kind >> name;
        std::vector<std::string> args;
        std::string w;
        if (kind == "pending") {
            std::getline(ss, w);
            size_t s = w.find_first_not_of(' ');
            args.push_back(s == std::string::npos ? "" : w.substr(s));
        } else {
            while (ss >> w) args.push_back(w);
        }
        if (name.empty()) {
            m.errors.push_back("line " + std::to_string(lineNo) + ": no name");
            continue;
        }
        if (kind == "rect") {
            if (args.size() < 4 || args.size() > 6) {
                m.errors.push_back("line " + std::to_string(lineNo) + ": rect needs four numbers, a grey and a sign");
                continue;
            }
            Rect r{std::atoi(args[0].c_str()), std::atoi(args[1].c_str()), std::atoi(args[2].c_str()),
                   std::atoi(args[3].c_str()), args.size() >= 5 ? std::atoi(args[4].c_str()) : 255,
                   args.size() == 6 ? args[5] : std::string()};
            for (const std::string& n : ExpandBraces(name)) m.rects[n].push_back(r);
            continue;
        }
        static const char* kinds[] = {"sound", "music", "texture", "jpeg", "movie", "object", "level", "custom", "pending"};
        bool known = false;
        for (const char* k : kinds) known = known || kind == k;
        if (!known) {
            m.errors.push_back("line " + std::to_string(lineNo) + ": unknown kind " + kind);
            continue;
        }
        for (const std::string& n : ExpandBraces(name)) m.entries.push_back(Entry{kind, n, args, lineNo});
    }
    return m.errors.empty();
}

// Where the game stands a level in the world: turned a quarter about the
// vertical axis, then moved by the level's world offset, 17 m along x outside
// missions, the mission record's own offset in a mission. A level entry may
// give the offset it is made for as "offset=X" or "offset=X,Z" (inches).
struct WorldOffset {
    float x = 669.2913f, z = 0.0f;
};
inline WorldOffset LevelWorldOffset(const Entry& e) {
    WorldOffset o;
    for (const std::string& a : e.args)
        if (a.rfind("offset=", 0) == 0) {
            o.x = float(std::atof(a.c_str() + 7));
            size_t comma = a.find(',');
            if (comma != std::string::npos) o.z = float(std::atof(a.c_str() + comma + 1));
        }
    return o;
}

// Game paths use backslashes; on disk they are folders.
inline std::string HostPath(const std::string& root, const std::string& gamePath) {
    std::string p = gamePath;
    for (char& c : p)
        if (c == '\\') c = '/';
    return root + "/" + p;
}

// The humanoid bones the game binds by name, in skeleton order with their parents.
struct BoneDef {
    const char* name;
    int parent;
    float x, y, z;  // offset from the parent, inches, y up, +z forward, +x on the left
};
inline const std::vector<BoneDef>& HumanoidBones() {
    static const std::vector<BoneDef> bones = {
        {"Bip01", -1, 0, 38, 0},            // 0
        {"Bip01 Pelvis", 0, 0, 0, 0},       // 1
        {"Bip01 Spine", 1, 0, 4, 0},        // 2
        {"Bip01 Spine1", 2, 0, 6, 0},       // 3
        {"Bip01 Spine2", 3, 0, 6, 0},       // 4
        {"Bip01 Neck", 4, 0, 6, 0},         // 5
        {"Bip01 Head", 5, 0, 3, 0},         // 6
        {"Bip01 L UpperArm", 4, 8, 4, 0},   // 7
        {"Bip01 L Forearm", 7, 0, -11, 0},  // 8
        {"Bip01 L Hand", 8, 0, -10, 0},     // 9
        {"Bip01 R UpperArm", 4, -8, 4, 0},  // 10
        {"Bip01 R Forearm", 10, 0, -11, 0}, // 11
        {"Bip01 R Hand", 11, 0, -10, 0},    // 12
        {"node_weapon", 12, 0, -2, 4},      // 13
        {"node_weapon2", 9, 0, -2, 4},      // 14
        {"node_melee", 12, 0, -3, 10},      // 15
        {"Bip01 L Thigh", 1, 4, -2, 0},     // 16
        {"Bip01 L Calf", 16, 0, -17, 0},    // 17
        {"Bip01 L Foot", 17, 0, -17, 0},    // 18
        {"Bip01 R Thigh", 1, -4, -2, 0},    // 19
        {"Bip01 R Calf", 19, 0, -17, 0},    // 20
        {"Bip01 R Foot", 20, 0, -17, 0},    // 21
    };
    return bones;
}

// Animation ids the characters play (the order of the "animation" lines).
inline int HumanoidAnimationCount() { return 34; }
// The weapon rows whose submeshes a character carries.
inline int WeaponRowCount() { return 24; }

}  // namespace mkdata
