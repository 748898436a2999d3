// Object models: a registry section, a model configuration and Cal3D files
// written with Cal3D's own saver. Characters share one humanoid skeleton and
// its animations; props share a one-bone skeleton.
#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>

#include "mkdata.h"

namespace mkdata {
namespace {

constexpr float kHumanHeight = 70.0f;  // the humanoid skeleton's height in inches

// Bone ids of the humanoid skeleton (see HumanoidBones).
enum { kRoot = 0, kPelvis = 1, kSpine = 2, kSpine1 = 3, kSpine2 = 4, kNeck = 5, kHead = 6, kLUpper = 7,
       kLFore = 8, kLHand = 9, kRUpper = 10, kRFore = 11, kRHand = 12, kWeapon = 13, kWeapon2 = 14,
       kMelee = 15, kLThigh = 16, kLCalf = 17, kLFoot = 18, kRThigh = 19, kRCalf = 20, kRFoot = 21 };

struct Vec {
    float x, y, z;
};

// Shapes, bones and motions below are written y up, +z forward and +x on the
// character's left. The game stands every model up with a -90 degree turn
// about x (y' = z, z' = -y) in its left-handed world, so what is saved is in
// the model space that turn expects: z up, -y forward, -x on the character's
// left. Every position, normal and rotation goes through these two on saving.
CalVector ToModel(const CalVector& p) { return CalVector(-p.x, -p.z, p.y); }
// A rotation seen through the same change of axes. The change is a mirror
// (left to right-handed), so the axis is turned and negated, the angle kept.
CalQuaternion ToModel(const CalQuaternion& q) {
    CalVector axis = ToModel(CalVector(q.x, q.y, q.z));
    return CalQuaternion(-axis.x, -axis.y, -axis.z, q.w);
}

// Cal3D's saver writes into existing folders only.
const std::string& InFolder(const std::string& hostPath) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ec);
    return hostPath;
}

// Bone positions in model space (the rest pose has no rotations).
std::vector<Vec> AbsolutePositions(const std::vector<BoneDef>& bones) {
    std::vector<Vec> abs(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        Vec p{bones[i].x, bones[i].y, bones[i].z};
        if (bones[i].parent >= 0) {
            const Vec& q = abs[size_t(bones[i].parent)];
            p = Vec{p.x + q.x, p.y + q.y, p.z + q.z};
        }
        abs[i] = p;
    }
    return abs;
}
std::vector<Vec> AbsoluteBonePositions() { return AbsolutePositions(HumanoidBones()); }

// ---------------------------------------------------------------- meshes

struct Vtx {
    Vec p, n;
    float u, v;
    int bone;
};
struct Sub {
    int material = 0;
    std::vector<Vtx> v;
    std::vector<std::array<int, 3>> f;
};

void AddQuad(Sub& s, Vec a, Vec b, Vec c, Vec d, Vec n, int bone) {
    int base = int(s.v.size());
    s.v.push_back({a, n, 0, 0, bone});
    s.v.push_back({b, n, 1, 0, bone});
    s.v.push_back({c, n, 1, 1, bone});
    s.v.push_back({d, n, 0, 1, bone});
    s.f.push_back({base, base + 1, base + 2});
    s.f.push_back({base, base + 2, base + 3});
}

// Axis-aligned box, faces wound counter-clockwise seen from outside.
void AddBox(Sub& s, Vec c, Vec h, int bone) {
    float x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y, z0 = c.z - h.z, z1 = c.z + h.z;
    AddQuad(s, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1}, bone);
    AddQuad(s, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {0, 0, -1}, bone);
    AddQuad(s, {x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {1, 0, 0}, bone);
    AddQuad(s, {x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {-1, 0, 0}, bone);
    AddQuad(s, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0}, bone);
    AddQuad(s, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, bone);
}

void AddCylinder(Sub& s, Vec base, float r, float height, int bone) {
    const int segs = 12;
    for (int i = 0; i < segs; ++i) {
        float a0 = 2 * kPi * i / segs, a1 = 2 * kPi * (i + 1) / segs;
        Vec p0{base.x + r * std::sin(a0), base.y, base.z + r * std::cos(a0)};
        Vec p1{base.x + r * std::sin(a1), base.y, base.z + r * std::cos(a1)};
        Vec q0{p0.x, base.y + height, p0.z}, q1{p1.x, base.y + height, p1.z};
        float am = (a0 + a1) / 2;
        AddQuad(s, p0, p1, q1, q0, {std::sin(am), 0, std::cos(am)}, bone);
        int c = int(s.v.size());  // caps as fans of one triangle each
        s.v.push_back({{base.x, base.y + height, base.z}, {0, 1, 0}, 0.5f, 0.5f, bone});
        s.v.push_back({q0, {0, 1, 0}, 0, 0, bone});
        s.v.push_back({q1, {0, 1, 0}, 1, 0, bone});
        s.f.push_back({c, c + 1, c + 2});
        s.v.push_back({{base.x, base.y, base.z}, {0, -1, 0}, 0.5f, 0.5f, bone});
        s.v.push_back({p1, {0, -1, 0}, 1, 0, bone});
        s.v.push_back({p0, {0, -1, 0}, 0, 0, bone});
        s.f.push_back({c + 3, c + 4, c + 5});
    }
}

void AddSphere(Sub& s, Vec c, float r, int bone, bool inward) {
    const int rings = 8, segs = 12;
    int base = int(s.v.size());
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j <= segs; ++j) {
            float th = kPi * i / rings, ph = 2 * kPi * j / segs;
            Vec n{std::sin(th) * std::sin(ph), std::cos(th), std::sin(th) * std::cos(ph)};
            Vec p{c.x + r * n.x, c.y + r * n.y, c.z + r * n.z};
            if (inward) n = Vec{-n.x, -n.y, -n.z};
            s.v.push_back({p, n, float(j) / segs, float(i) / rings, bone});
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segs; ++j) {
            int a = base + i * (segs + 1) + j, b = a + segs + 1;
            if (inward) {
                s.f.push_back({a, a + 1, b});
                s.f.push_back({a + 1, b + 1, b});
            } else {
                s.f.push_back({a, b, a + 1});
                s.f.push_back({a + 1, b, b + 1});
            }
        }
}

bool SaveMesh(const std::string& path, const std::vector<Sub>& subs) {
    CalCoreMeshPtr mesh = new CalCoreMesh();
    for (const Sub& s : subs) {
        auto* sm = new CalCoreSubmesh();
        sm->reserve(int(s.v.size()), 1, int(s.f.size()), 0);
        sm->setCoreMaterialThreadId(s.material);
        for (size_t i = 0; i < s.v.size(); ++i) {
            CalCoreSubmesh::Vertex v;
            v.position = ToModel(CalVector(s.v[i].p.x, s.v[i].p.y, s.v[i].p.z));
            v.normal = ToModel(CalVector(s.v[i].n.x, s.v[i].n.y, s.v[i].n.z));
            v.collapseId = -1;
            v.faceCollapseCount = 0;
            v.vectorInfluence.push_back(CalCoreSubmesh::Influence{s.v[i].bone, 1.0f});
            sm->setVertex(int(i), v);
            sm->setTextureCoordinate(int(i), 0, CalCoreSubmesh::TextureCoordinate{s.v[i].u, s.v[i].v});
        }
        for (size_t i = 0; i < s.f.size(); ++i) {
            CalCoreSubmesh::Face f;
            // The mirror in ToModel reverses the winding: swap two corners to keep it.
            f.vertexId[0] = CalIndex(s.f[i][0]);
            f.vertexId[1] = CalIndex(s.f[i][2]);
            f.vertexId[2] = CalIndex(s.f[i][1]);
            sm->setFace(int(i), f);
        }
        mesh->addCoreSubmesh(sm);
    }
    return CalSaver::saveCoreMesh(InFolder(path), mesh.get());
}

// A material with its colour and one small texture of that colour, named
// relative to the model's folder.
bool SaveMaterial(const std::string& folderHost, const std::string& stem, Colour c) {
    CalCoreMaterialPtr mat = new CalCoreMaterial();
    auto col = [](Colour x, float k) {
        return CalCoreMaterial::Color{uint8_t(x.r * k), uint8_t(x.g * k), uint8_t(x.b * k), 255};
    };
    mat->setAmbientColor(col(c, 0.4f));
    mat->setDiffuseColor(col(c, 1.0f));
    mat->setSpecularColor(col(Colour{255, 255, 255, 255}, 0.2f));
    mat->setShininess(8.0f);
    mat->reserve(1);
    CalCoreMaterial::Map map;
    map.strFilename = stem + ".tga";
    map.userData = nullptr;
    mat->setMap(0, map);
    Image tex(8, 8, c);
    for (int i = 0; i < 8; ++i) tex.At(i, i) = Colour{uint8_t(c.r * 0.8f), uint8_t(c.g * 0.8f), uint8_t(c.b * 0.8f), 255};
    return WriteFile(folderHost + "/" + stem + ".tga", EncodeTga(tex, false)) &&
           CalSaver::saveCoreMaterial(folderHost + "/" + stem + ".crf", mat.get());
}


// ---------------------------------------------------------------- skeletons and animations

// A right-handed turn about one axis. Cal3D turns vectors the other way round
// for the same quaternion, so the half-angle's sine is negated.
CalQuaternion AxisAngle(char axis, float degrees) {
    float h = degrees * kPi / 360.0f, s = -std::sin(h);
    return CalQuaternion(axis == 'x' ? s : 0, axis == 'y' ? s : 0, axis == 'z' ? s : 0, std::cos(h));
}

CalQuaternion Inverse(CalQuaternion q) {
    q.conjugate();
    return q;
}
CalVector Turned(CalVector v, const CalQuaternion& q) {
    v *= q;
    return v;
}

// Each bone's own axes at rest, in the saved model's axes (Cal3D's a * b is
// a, then b). Most bones keep the model's axes. The game aims the upper body
// by turning "Bip01 Spine1" about the x axis of its parent, so the parent's x
// points down the spine: a turn toward a point on the right then swings the
// chest to the right.
CalQuaternion RestAxes(const std::vector<BoneDef>& bones, int i) {
    if (i < 0) return CalQuaternion();
    if (std::string(bones[size_t(i)].name) == "Bip01 Spine") return AxisAngle('y', 90);  // x to -z
    return CalQuaternion();
}

// A bone's rotation and translation relative to its parent, given as a turn
// and an offset in the model's axes (as if every bone kept them), expressed
// in the axes of the parent.
CalQuaternion RelativeRotation(const std::vector<BoneDef>& bones, int i, const CalQuaternion& turn) {
    return RestAxes(bones, i) * turn * Inverse(RestAxes(bones, bones[size_t(i)].parent));
}
CalVector RelativeTranslation(const std::vector<BoneDef>& bones, int i, const CalVector& offset) {
    return Turned(offset, Inverse(RestAxes(bones, bones[size_t(i)].parent)));
}

bool SaveSkeleton(const std::string& path, const std::vector<BoneDef>& bones) {
    CalCoreSkeletonPtr skel = new CalCoreSkeleton();
    std::vector<Vec> abs = AbsolutePositions(bones);
    for (size_t i = 0; i < bones.size(); ++i) {
        const int bone = int(i);
        const Vec& p = abs[i];
        auto* b = new CalCoreBone(bones[i].name);
        b->setParentId(bones[i].parent);
        b->setTranslation(RelativeTranslation(bones, bone, ToModel(CalVector(bones[i].x, bones[i].y, bones[i].z))));
        b->setRotation(RelativeRotation(bones, bone, CalQuaternion()));
        // Bone space undoes the rest pose: back from the bone's axes and place.
        const CalQuaternion back = Inverse(RestAxes(bones, bone));
        b->setTranslationBoneSpace(Turned(ToModel(CalVector(-p.x, -p.y, -p.z)), back));
        b->setRotationBoneSpace(back);
        b->setCoreSkeleton(skel.get());
        int id = skel->addCoreBone(b);
        skel->mapCoreBoneName(id, bones[i].name);
        if (bones[i].parent >= 0) skel->getCoreBone(bones[i].parent)->addChildId(id);
    }
    skel->calculateState();
    return CalSaver::saveCoreSkeleton(InFolder(path), skel.get());
}

// One bone's swing: angle(u) = offset + amp * sin(2 pi (cycles u) + phase), u = 0..1.
struct Swing {
    int bone;
    char axis;
    float offset, amp, cycles, phase;
};
struct Motion {
    float duration = 1.0f;
    std::vector<Swing> swings;
    float fallX = 0, fallZ = 0, drop = 0, spinX = 0;  // whole body, eased in over 60 % of the time
    float rise = 0;                                   // root lifted on a sine arc
    bool reverse = false;                             // getting up: the fall played backwards
};

void Walk(Motion& m, float amp, float phase, float armOffset, bool armsSwing) {
    m.swings.push_back({kLThigh, 'x', 0, amp, 1, phase});
    m.swings.push_back({kRThigh, 'x', 0, amp, 1, phase + kPi});
    m.swings.push_back({kLCalf, 'x', amp * 0.4f, amp * 0.4f, 1, phase + kPi / 2});
    m.swings.push_back({kRCalf, 'x', amp * 0.4f, amp * 0.4f, 1, phase + kPi * 1.5f});
    m.swings.push_back({kLUpper, 'x', armOffset, armsSwing ? amp * 0.7f : 3, 1, phase + kPi});
    m.swings.push_back({kRUpper, 'x', armOffset, armsSwing ? amp * 0.7f : 3, 1, phase});
}

Motion HumanoidMotion(int id) {
    Motion m;
    const float fwd = -80.0f;  // arms held forward (a negative angle about x raises them ahead)
    switch (id) {
        case 0: Walk(m, 30, 0, 0, true); break;                       // walk forward
        case 1: m.duration = 1.5f; m.fallX = -90; m.drop = 30; break; // fall on the back
        case 2: m.duration = 1.5f; m.fallX = 90; m.drop = 30; break;  // fall on the face
        case 3: m.duration = 2.0f;  // idle: breathing, looking round, the weapon held ahead in both hands
            m.swings = {{kSpine1, 'x', 0, 4, 1, 0}, {kRUpper, 'x', fwd, 3, 1, 0}, {kLUpper, 'x', fwd + 10, 3, 1, kPi},
                        {kHead, 'y', 0, 25, 1, 0}};
            break;
        case 4:                                                      // attack: both arms strike
            m.duration = 1.6f;
            m.swings = {{kLUpper, 'x', 0, -100, 0.5f, 0}, {kRUpper, 'x', 0, -100, 0.5f, 0},
                        {kSpine1, 'x', 0, 20, 0.5f, 0}};
            break;
        case 5:                                                      // heavy overhead slam
            m.duration = 4.2f;
            m.swings = {{kLUpper, 'x', 0, -160, 0.5f, 0}, {kRUpper, 'x', 0, -160, 0.5f, 0},
                        {kSpine1, 'x', 0, -20, 1.0f, 0}};
            break;
        case 6: m.duration = 1.2f; m.fallZ = 90; m.drop = 30; break;  // thrown sideways
        case 7: case 30: Walk(m, 50, 0, fwd, false); m.duration = 0.6f;  // run, the weapon kept in the hands
            m.swings.push_back({kSpine1, 'x', 15, 0, 0, 0}); break;
        case 8:                                                      // melee swing
            m.duration = 1.4f;
            m.swings = {{kRUpper, 'x', 0, -120, 0.5f, 0}, {kRUpper, 'y', 0, 60, 0.5f, 0},
                        {kSpine2, 'y', 0, -30, 0.5f, 0}};
            break;
        case 9: m.duration = 1.5f; m.drop = 20;                       // crumple
            m.swings = {{kSpine1, 'x', 0, 60, 0.25f, 0}, {kLThigh, 'x', 0, -70, 0.25f, 0},
                        {kRThigh, 'x', 0, -70, 0.25f, 0}, {kLCalf, 'x', 0, 90, 0.25f, 0},
                        {kRCalf, 'x', 0, 90, 0.25f, 0}};
            break;
        case 10: m.duration = 0.6f;                                   // flinch
            m.swings = {{kSpine1, 'x', 0, -20, 0.5f, 0}, {kHead, 'x', 0, -25, 0.5f, 0}};
            break;
        case 11: m.duration = 0.8f; m.swings = {{kLThigh, 'x', 0, -90, 0.5f, 0}}; break;  // kick left
        case 12: m.duration = 0.8f; m.swings = {{kRThigh, 'x', 0, -90, 0.5f, 0}}; break;  // kick right
        case 13: m.duration = 0.8f; m.rise = 10;                      // hop
            m.swings = {{kLUpper, 'z', 0, 60, 0.5f, 0}, {kRUpper, 'z', 0, -60, 0.5f, 0}};
            break;
        case 14: Walk(m, 25, kPi, 0, true); m.duration = 1.2f; break; // walk backwards
        case 15: m.duration = 1.0f; m.spinX = 360; m.drop = 20; break;  // roll, knocked down
        case 16: m.duration = 1.2f;                                   // one-armed swipe
            m.swings = {{kRUpper, 'x', -60, 0, 0, 0}, {kRUpper, 'y', 0, 90, 0.5f, 0}};
            break;
        case 17: m.duration = 1.0f; m.swings = {{kRUpper, 'x', 0, -170, 0.5f, 0}}; break;  // throw
        case 18: m.duration = 2.0f;                                   // wind-up and throw
            m.swings = {{kRUpper, 'x', 0, -170, 0.5f, 0}, {kSpine1, 'x', 0, -25, 0.5f, 0}};
            break;
        case 19: m.duration = 2.0f;                                   // taunt
            m.swings = {{kLUpper, 'x', -150, 20, 2, 0}, {kRUpper, 'x', -150, 20, 2, kPi}};
            break;
        case 20: m.duration = 1.5f; m.fallX = -90; m.drop = 30; m.reverse = true; break;  // get up
        case 21: m.duration = 2.0f;                                   // heavy idle
            m.swings = {{kRUpper, 'x', fwd, 3, 1, 0}, {kLUpper, 'x', fwd + 10, 3, 1, 0}};
            break;
        case 22: m.duration = 0.5f;                                   // heavy fire: recoil
            m.swings = {{kRUpper, 'x', fwd, 6, 4, 0}, {kLUpper, 'x', fwd + 10, 6, 4, 0},
                        {kSpine2, 'x', 0, -4, 4, 0}};
            break;
        case 23: Walk(m, 30, 0, fwd, false); break;                   // heavy forward
        case 24: Walk(m, 25, kPi, fwd, false); m.duration = 1.2f; break;  // heavy backwards
        case 25: m.duration = 2.0f;                                   // dual idle
            m.swings = {{kRUpper, 'x', fwd, 3, 1, 0}, {kLUpper, 'x', fwd, 3, 1, kPi}};
            break;
        case 26: m.duration = 0.4f;                                   // dual fire
            m.swings = {{kRUpper, 'x', fwd, 6, 2, 0}, {kLUpper, 'x', fwd, 6, 2, kPi}};
            break;
        case 27: Walk(m, 30, 0, fwd, false); break;                   // dual forward
        case 28: Walk(m, 25, kPi, fwd, false); m.duration = 1.2f; break;  // dual backwards
        case 29: m.duration = 2.0f;  // presenting: the class screens' pose, breathing, the weapon level at the chest
            // The weapon turns with the hand: the wrists undo the arms' raise so the barrel points ahead.
            m.swings = {{kSpine1, 'x', 0, 3, 1, 0},   {kRUpper, 'x', -25, 3, 1, 0}, {kRFore, 'x', -65, 0, 0, 0},
                        {kRHand, 'x', 90, 0, 0, 0},   {kLUpper, 'x', -30, 3, 1, kPi}, {kLFore, 'x', -60, 0, 0, 0},
                        {kLHand, 'x', 90, 0, 0, 0}};
            break;
        case 31: Walk(m, 45, 0, fwd, false); m.duration = 0.6f; break;  // heavy run
        case 32: Walk(m, 20, 0, 0, true); m.duration = 1.4f; break;     // limping walk
        case 33: m.duration = 2.0f;                                   // waiting, waving
            m.swings = {{kRUpper, 'z', -150, 20, 2, 0}, {kSpine1, 'x', 0, 3, 1, 0}};
            break;
        default: break;
    }
    return m;
}

bool SaveMotion(const std::string& path, const Motion& m, const std::vector<BoneDef>& bones) {
    CalCoreAnimationPtr anim = new CalCoreAnimation();
    anim->setDuration(m.duration);
    const int keys = 21;
    std::set<int> moved;
    for (const Swing& s : m.swings) moved.insert(s.bone);
    moved.insert(kRoot);
    for (int bone : moved) {
        auto* track = new CalCoreTrack();
        track->create();
        track->setCoreBoneId(bone);
        for (int k = 0; k < keys; ++k) {
            float u = float(k) / float(keys - 1);
            CalQuaternion q;
            for (const Swing& s : m.swings)
                if (s.bone == bone) q = AxisAngle(s.axis, s.offset + s.amp * std::sin(2 * kPi * s.cycles * u + s.phase)) * q;
            CalVector t(bones[size_t(bone)].x, bones[size_t(bone)].y, bones[size_t(bone)].z);
            if (bone == kRoot) {
                float e = std::fmin(1.0f, u / 0.6f);
                e = e * e * (3 - 2 * e);
                if (m.reverse) e = 1.0f - e;
                q = AxisAngle('x', m.fallX * e) * AxisAngle('z', m.fallZ * e) * AxisAngle('x', m.spinX * u) * q;
                t.y += -m.drop * e + m.rise * std::sin(kPi * u);
            }
            auto* kf = new CalCoreKeyframe();
            kf->create();
            kf->setTime(u * m.duration);
            kf->setTranslation(RelativeTranslation(bones, bone, ToModel(t)));
            kf->setRotation(RelativeRotation(bones, bone, ToModel(q)));
            track->addCoreKeyframe(kf);
        }
        anim->addCoreTrack(track);
    }
    return CalSaver::saveCoreAnimation(InFolder(path), anim.get());
}

const std::vector<BoneDef>& PropBones() {
    static const std::vector<BoneDef> bones = {{"root", -1, 0, 0, 0}};
    return bones;
}
const std::vector<BoneDef>& TurretBones() {
    static const std::vector<BoneDef> bones = {{"root", -1, 0, 0, 0}, {"Bone02", 0, 0, 24, 0}};
    return bones;
}

// Shared skeletons and animations, written once per run.
struct Shared {
    std::string skeleton;
    std::vector<std::string> animations;
};

const Shared* SharedRig(const std::string& root, const std::string& rig) {
    static std::map<std::string, Shared> made;
    auto it = made.find(rig);
    if (it != made.end()) return &it->second;
    Shared s;
    s.skeleton = "models\\" + rig + "\\" + rig + ".csf";
    const std::vector<BoneDef>& bones = rig == "humanoid" ? HumanoidBones() : rig == "turret" ? TurretBones() : PropBones();
    if (!SaveSkeleton(HostPath(root, s.skeleton), bones)) return nullptr;
    int count = rig == "humanoid" ? HumanoidAnimationCount() : 2;
    for (int i = 0; i < count; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "models\\%s\\anim%02d.caf", rig.c_str(), i);
        Motion m;
        if (rig == "humanoid") {
            m = HumanoidMotion(i);
        } else if (i == 1) {  // props: 0 stands still, 1 turns (a bird flaps its way round)
            m.duration = 2.0f;
            m.swings = {{0, 'y', 0, 180, 0.5f, -kPi / 2}};
        }
        if (!SaveMotion(HostPath(root, buf), m, bones)) return nullptr;
        s.animations.push_back(buf);
    }
    return &made.emplace(rig, s).first->second;
}

// ---------------------------------------------------------------- shapes

int StageOf(const std::string& name) {
    char c = name.empty() ? '1' : name.back();
    return (c >= '1' && c <= '5') ? c - '0' : 1;
}

// Weapon look by row model name: length, thickness, held in the left hand.
struct GunLook {
    float length, thick;
};
GunLook LookOf(const std::string& model) {
    static const std::map<std::string, GunLook> looks = {
        {"crowbar", {26, 1}},     {"mgl", {20, 5}},       {"machete", {22, 1.2f}}, {"mac10", {9, 2.5f}},
        {"axe", {28, 2}},         {"m79", {22, 3.5f}},    {"glock", {7, 2}},       {"m1014", {34, 2.5f}},
        {"m107", {48, 3}},        {"nailgun", {12, 3}},   {"uzi", {11, 2.5f}},     {"dualuzi", {11, 2.5f}},
        {"flamethrower", {32, 4}}, {"jackhammer", {30, 3.5f}}, {"AK47", {34, 2.5f}}, {"M240", {42, 3.5f}},
        {"steamhammer", {30, 5}}, {"dualglock", {7, 2}},  {"m4a1", {32, 2.5f}},    {"supershorty", {18, 2.5f}},
        {"beretta", {8, 2}},      {"mp5", {18, 2.5f}},    {"aa12", {36, 4}},       {"minigun", {38, 6}}};
    auto it = looks.find(model);
    return it == looks.end() ? GunLook{20, 3} : it->second;
}
const char* kRowModels[24] = {"crowbar", "mgl", "machete", "mac10", "axe", "m79", "glock", "m1014",
                              "m107", "nailgun", "uzi", "dualuzi", "flamethrower", "jackhammer", "AK47", "M240",
                              "steamhammer", "dualglock", "m4a1", "supershorty", "beretta", "mp5", "aa12", "minigun"};

// Body parts as submeshes 0..7: torso, head, left arm, right arm, left leg,
// right leg, pelvis, feet. Materials: 0 clothes, 1 skin, 2 trousers, 3 dark, 4 metal, 5 accent.
void AddBody(std::vector<Sub>& subs, bool headless) {
    std::vector<Vec> a = AbsoluteBonePositions();
    auto mid = [&](int b0, int b1) { return Vec{(a[b0].x + a[b1].x) / 2, (a[b0].y + a[b1].y) / 2, (a[b0].z + a[b1].z) / 2}; };
    Sub torso, head, larm, rarm, lleg, rleg, pelvis, feet;
    torso.material = 0;
    AddBox(torso, mid(kSpine1, kNeck), {7, 6.5f, 4}, kSpine1);
    AddBox(torso, {a[kSpine2].x, a[kSpine2].y + 2, a[kSpine2].z}, {8, 3, 4.2f}, kSpine2);
    head.material = headless ? 5 : 1;
    if (headless)
        AddBox(head, {a[kNeck].x, a[kNeck].y + 1, a[kNeck].z}, {2, 1.5f, 2}, kNeck);  // stump
    else
        AddBox(head, {a[kHead].x, a[kHead].y + 3.5f, a[kHead].z + 0.5f}, {3.5f, 4, 4}, kHead);
    larm.material = 0;
    rarm.material = 0;
    AddBox(larm, mid(kLUpper, kLFore), {1.8f, 5.5f, 1.8f}, kLUpper);
    AddBox(larm, mid(kLFore, kLHand), {1.6f, 5, 1.6f}, kLFore);
    AddBox(larm, {a[kLHand].x, a[kLHand].y - 1.5f, a[kLHand].z}, {1.4f, 1.8f, 1.6f}, kLHand);
    AddBox(rarm, mid(kRUpper, kRFore), {1.8f, 5.5f, 1.8f}, kRUpper);
    AddBox(rarm, mid(kRFore, kRHand), {1.6f, 5, 1.6f}, kRFore);
    AddBox(rarm, {a[kRHand].x, a[kRHand].y - 1.5f, a[kRHand].z}, {1.4f, 1.8f, 1.6f}, kRHand);
    lleg.material = 2;
    rleg.material = 2;
    AddBox(lleg, mid(kLThigh, kLCalf), {2.5f, 8.5f, 2.5f}, kLThigh);
    AddBox(lleg, mid(kLCalf, kLFoot), {2.2f, 8.5f, 2.2f}, kLCalf);
    AddBox(rleg, mid(kRThigh, kRCalf), {2.5f, 8.5f, 2.5f}, kRThigh);
    AddBox(rleg, mid(kRCalf, kRFoot), {2.2f, 8.5f, 2.2f}, kRCalf);
    pelvis.material = 2;
    AddBox(pelvis, {a[kPelvis].x, a[kPelvis].y, a[kPelvis].z}, {7, 3, 4}, kPelvis);
    feet.material = 3;
    AddBox(feet, {a[kLFoot].x, a[kLFoot].y - 1, a[kLFoot].z + 2}, {2.2f, 1, 4}, kLFoot);
    AddBox(feet, {a[kRFoot].x, a[kRFoot].y - 1, a[kRFoot].z + 2}, {2.2f, 1, 4}, kRFoot);
    for (Sub* s : {&torso, &head, &larm, &rarm, &lleg, &rleg, &pelvis, &feet}) subs.push_back(*s);
}

// The weapon of one row in the character's hand (rows 11 and 17 are the left-hand gun of a pair).
Sub WeaponSub(int row) {
    std::vector<Vec> a = AbsoluteBonePositions();
    bool left = row == 11 || row == 17;
    int bone = left ? kWeapon2 : kWeapon;
    GunLook g = LookOf(kRowModels[row]);
    Sub s;
    s.material = (row == 0 || row == 2 || row == 4) ? 5 : 4;
    Vec p = a[size_t(bone)];
    bool melee = row == 0 || row == 2 || row == 4;
    if (melee)
        AddBox(s, {p.x, p.y, p.z + g.length / 2}, {g.thick, g.thick * 2, g.length / 2}, bone);
    else {
        AddBox(s, {p.x, p.y + g.thick / 2, p.z + g.length / 2 - 2}, {g.thick / 2, g.thick / 2, g.length / 2}, bone);
        AddBox(s, {p.x, p.y - 1.5f, p.z}, {g.thick / 3 + 0.3f, 2, 1}, bone);  // grip
    }
    return s;
}

void AddHeldItem(std::vector<Sub>& subs, const std::string& name) {
    std::vector<Vec> a = AbsoluteBonePositions();
    Vec p = a[kMelee];
    Sub s;
    s.material = 4;
    if (name == "zombiechainsaw") AddBox(s, {p.x, p.y, p.z + 6}, {2, 5, 14}, kRHand);
    else if (name == "bossaxe") AddBox(s, {p.x, p.y + 8, p.z}, {1.5f, 16, 5}, kRHand);
    else if (name == "butcher") AddBox(s, {p.x, p.y, p.z + 4}, {1, 6, 8}, kRHand);
    else if (name == "zombiemachete") AddBox(s, {p.x, p.y, p.z + 6}, {0.8f, 2, 11}, kRHand);
    else if (name == "bossgrenade") AddSphere(s, {a[kLHand].x, a[kLHand].y - 3, a[kLHand].z}, 3, kLHand, false);
    else if (name == "brawler") AddBox(s, {a[kSpine2].x, a[kSpine2].y, a[kSpine2].z - 5}, {9, 7, 2}, kSpine2);
    else return;
    subs.push_back(s);
}

std::vector<Sub> PropSubs(const std::string& shape, const std::string& name, float size) {
    std::vector<Sub> subs(1);
    Sub& s = subs[0];
    s.material = 0;
    if (shape == "box") {
        if (name.rfind("bblock", 0) == 0 || name.rfind("woodb", 0) == 0) {
            float h = size * float(6 - StageOf(name)) / 5.0f;  // later stages are battered lower
            AddBox(s, {0, h / 2, 0}, {size * 0.75f, h / 2, size * 0.3f}, 0);
        } else if (name.rfind("fence", 0) == 0) {
            float h = name == "fenceclosed" ? size : size * float(6 - StageOf(name)) / 5.0f;
            AddBox(s, {0, h / 2, 0}, {size * 0.75f, h / 2, 1.5f}, 0);
            Sub posts;
            posts.material = 1;
            AddBox(posts, {-size * 0.75f, size / 2, 0}, {2, size / 2, 2}, 0);
            AddBox(posts, {size * 0.75f, size / 2, 0}, {2, size / 2, 2}, 0);
            subs.push_back(posts);
        } else {
            AddBox(s, {0, size / 2, 0}, {size / 2, size / 2, size / 2}, 0);
            Sub band;
            band.material = 1;
            AddBox(band, {0, size / 2, 0}, {size * 0.52f, size * 0.12f, size * 0.52f}, 0);
            subs.push_back(band);
        }
    } else if (shape == "cylinder") {
        float r = size * 0.3f, h = size;
        if (name == "tire") { r = size / 2; h = size / 3; }
        if (name == "arm" || name == "leg" || name == "legshort" || name.find("mine") != std::string::npos ||
            name == "bouncingbetty") { r = size * 0.2f; h = size; }
        if (name.find("mine") != std::string::npos || name == "bouncingbetty") { r = size; h = size / 3; }
        AddCylinder(s, {0, 0, 0}, r, h, 0);
        Sub cap;
        cap.material = 1;
        AddCylinder(cap, {0, h, 0}, r * 0.6f, h * 0.15f + 0.2f, 0);
        subs.push_back(cap);
    } else if (shape == "sphere") {
        AddSphere(s, {0, size / 2, 0}, size / 2, 0, false);
        Sub dot;
        dot.material = 1;
        AddBox(dot, {0, size / 2, size / 2}, {size / 6, size / 6, size / 12}, 0);
        subs.push_back(dot);
    } else if (shape == "dome") {
        AddSphere(s, {0, 0, 0}, size, 0, true);  // seen from inside
    } else if (shape == "turret") {
        AddCylinder(s, {0, 0, 0}, size * 0.3f, size * 0.5f, 0);
        Sub head;
        head.material = 1;
        AddBox(head, {0, size * 0.6f, 0}, {size * 0.2f, size * 0.12f, size * 0.2f}, 1);
        AddBox(head, {0, size * 0.62f, size * 0.4f}, {size * 0.04f, size * 0.04f, size * 0.25f}, 1);  // barrel
        subs.push_back(head);
    } else if (shape == "bird") {
        AddSphere(s, {0, size / 2, 0}, size / 3, 0, false);
        Sub wings;
        wings.material = 1;
        // The game turns its chickens a quarter turn further than other models:
        // this one's front is its right side (-x).
        AddBox(wings, {-size * 0.35f, size / 2, 0}, {size / 6, size / 12, size / 12}, 0);  // beak
        AddBox(wings, {0, size / 2, size * 0.45f}, {size / 5, size / 24, size / 5}, 0);
        AddBox(wings, {0, size / 2, -size * 0.45f}, {size / 5, size / 24, size / 5}, 0);
        subs.push_back(wings);
    } else if (shape == "weapon") {
        GunLook g = LookOf(name);
        AddBox(s, {0, 0, 0}, {g.thick, g.thick, g.length / 2}, 0);
        Sub grip;
        grip.material = 1;
        AddBox(grip, {0, -g.thick * 1.5f, -g.length * 0.2f}, {g.thick * 0.5f, g.thick, g.thick * 0.6f}, 0);
        subs.push_back(grip);
    } else {
        subs.clear();
    }
    return subs;
}

std::string FormatFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", double(v));
    return buf;
}

}  // namespace

bool MakeObject(const std::string& root, const Entry& e, std::string& section) {
    if (e.args.size() < 3) return false;
    const std::string& name = e.name;
    std::string shape = e.args[0];
    int base = 0;
    if (shape.rfind("humanoid:", 0) == 0) {
        base = std::atoi(shape.c_str() + 9);
        shape = "humanoid";
    }
    Colour colour = ParseColour(e.args[1], name);
    float size = float(std::atof(e.args[2].c_str()));
    if (size <= 0) return false;

    const std::string folder = "models\\" + name;
    const std::string folderHost = HostPath(root, folder);
    bool character = shape == "humanoid" || shape == "zombie" || shape == "headless";
    const std::string rig = character ? "humanoid" : shape == "turret" ? "turret" : "prop";
    const Shared* shared = SharedRig(root, rig);
    if (!shared) return false;

    std::vector<Sub> subs;
    std::vector<Colour> materials;
    float scale = 1.0f;
    if (character) {
        scale = size / kHumanHeight;
        AddBody(subs, shape == "headless");
        // Extra gear fills the submeshes below the first weapon submesh.
        std::vector<Vec> a = AbsoluteBonePositions();
        while (int(subs.size()) < base) {
            Sub gear;
            gear.material = 5;
            if (subs.size() == 8) AddBox(gear, {a[kSpine2].x, a[kSpine2].y - 2, a[kSpine2].z - 6}, {5, 7, 2}, kSpine2);
            else AddBox(gear, {a[kHead].x, a[kHead].y + 7.5f, a[kHead].z}, {4, 1.2f, 4.5f}, kHead);
            subs.push_back(gear);
        }
        if (base > 0)
            for (int row = 0; row < WeaponRowCount(); ++row) subs.push_back(WeaponSub(row));
        else
            AddHeldItem(subs, name);
        Colour skin = shape == "humanoid" ? Colour{230, 180, 140, 255} : Colour{150, 170, 120, 255};
        if (name.find("burnt") != std::string::npos) skin = Colour{40, 30, 25, 255};
        materials = {colour, skin, Shade(colour, 0.5f), Colour{40, 36, 32, 255}, Colour{90, 90, 100, 255},
                     Shade(colour, 1.4f)};
        if (shape == "headless") materials[5] = Colour{170, 10, 10, 255};
    } else {
        subs = PropSubs(shape, name, size);
        if (subs.empty()) return false;
        materials = {colour, Shade(colour, 0.55f)};
    }

    std::string cfg = "# model of " + name + ", generated by mkdata\n";
    cfg += "scale=" + FormatFloat(scale) + "\n";
    cfg += "skeleton=" + shared->skeleton + "\n";
    for (const std::string& anim : shared->animations) cfg += "animation=" + anim + "\n";
    cfg += "mesh=" + folder + "\\" + name + ".cmf\n";
    for (size_t i = 0; i < materials.size(); ++i) {
        std::string stem = "mat" + std::to_string(i);
        if (!SaveMaterial(folderHost, stem, materials[i])) return false;
        cfg += "material=" + folder + "\\" + stem + ".crf\n";
    }
    if (!SaveMesh(HostPath(root, folder + "\\" + name + ".cmf"), subs)) return false;
    if (!WriteText(HostPath(root, folder + "\\" + name + ".cfg"), cfg)) return false;

    section = "\n[" + name + "]\n";
    section += "OBJECTNAME=" + name + ";\n";
    section += "FILENAME=" + folder + "\\" + name + ";\n";
    section += "VISIBLE=1;\n";
    for (size_t i = 3; i < e.args.size(); ++i) section += e.args[i] + ";\n";
    return true;
}

}  // namespace mkdata
