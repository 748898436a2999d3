// A small tree for the seam tool's own test: each field and global below is
// there for one rule of the tool, and allowed.txt beside this file lists what
// the tool must report, no more and no less.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "engine/types.h"

struct CActor {
  float health = 100;    // written and read
  float stun = 0;        // only counted down (-= dt) and read: unwritten
  float fade = 0;        // only max(0, x - dt) and clamp(x - dt, 0, hi): unwritten
  int flags = 0;         // |= and read
  int hits = 0;          // ++ alone: unread
  int nextId = 0;        // id = nextId++: the value is used
  int slots[4] = {};     // an element written, an element read
  std::vector<int> list; // push_back writes, size() reads
  std::string name;      // operator= writes, nothing reads: unread
  CActor* target = nullptr;  // only nulled; target->health reads the pointer: unwritten
  Vec3 position;         // position.x = ... writes, position.y read
  int viaRef = 0;        // written through a reference parameter
  int viaPtr = 0;        // only reset through a pointer parameter: unwritten
  int viaLib = 0;        // std::swap writes
  bool armed = false;    // only ever false: unwritten
  int sized = 0;         // only in sizeof: neither
  int unused = 0;        // no reference at all: unread
};

// A field of the same name in another record stays apart from CActor's.
struct CTurret {
  float health = 50;  // read, never written: unwritten
};

// Read and written only as a whole record of bytes.
struct SaveRecord {
  int stars;
  int best;
};

// Filled from a constant table, positionally and by designators.
struct Row {
  int id;
  float speed;
  int spare;  // always 0 in the table, read: unwritten
};

// Read only through a template, where the member is known by name alone.
struct ScoreLine {
  int score = 0;
};

extern float g_RushTimer;   // reset and counted down only, read: unwritten
extern int g_Frames;        // ++ alone: unread
extern bool g_ShowFps;      // its address is kept in a table: written and read
extern SaveRecord g_Save;   // memcpy in and fwrite out
extern const Row g_Rows[2];
extern const float g_Gravity;  // a constant: not a seam

void Actor_Update(CActor* a, float dt);
