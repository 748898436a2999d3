// The developer option --scene: lines "FRAME VERB ARGS" run before that
// frame's game frame, with the report verb logging "Scene report F: name
// number, name number, ...".
//
// Adding verbs: a family of verbs lives in its own file (e.g.
// engine/devscene_world.cpp) and defines one DevSceneFamily, a table of
// verbs and an optional report hook that appends its "name number" pairs.
// It is registered with one line in engine/devscene_families.inc. Verb names
// must be unique over all families (the first registered wins).
#pragma once

#include <string>
#include <vector>

#include "engine/types.h"

struct CActor;

// What a verb's handler is given: the line's words after the verb, and the
// scene's shared state (the frame, the owner for later lines, the numbered
// scene actors).
class DevSceneArgs {
 public:
  DevSceneArgs(u32 frame, const std::vector<std::string>* words) : frame_(frame), words_(words) {}
  u32 Frame() const { return frame_; }
  size_t Count() const { return words_->size(); }
  const std::string& Word(size_t i) const;
  // False when the word is missing or not a finite number (integer: not a
  // whole number in range).
  bool Number(size_t i, f32* out) const;
  bool Integer(size_t i, i32* out) const;
  // Ground x z (inches) at words i and i + 1 as a point at the height.
  bool Point(size_t i, f32 height, Vec3* out) const;

 private:
  u32 frame_;
  const std::vector<std::string>* words_;
};

// A handler answers "" when it did its work, else why it did nothing (logged
// as "Scene: line N: why").
using DevSceneHandler = std::string (*)(const DevSceneArgs& args);

struct DevSceneVerb {
  const char* name;
  size_t minArgs, maxArgs;  // words after the verb
  const char* usage;        // shown when the count is wrong
  DevSceneHandler run;
};

// The report line's pairs, in the order added.
class DevSceneReport {
 public:
  void Add(const char* name, i64 value);
  // A value shown with one decimal.
  void AddTenths(const char* name, f64 value);
  std::wstring Text() const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

struct DevSceneFamily {
  const DevSceneVerb* verbs;
  size_t verbCount;
  void (*report)(DevSceneReport& out);  // null: adds nothing
  void (*everyFrame)(u32 frame) = nullptr;  // before each game frame, after the frame's lines
};

// Declares every registered family (see devscene_families.inc).
#define DEVSCENE_FAMILY(name) extern const DevSceneFamily name;
#include "engine/devscene_families.inc"
#undef DEVSCENE_FAMILY

// The scene's player character: the owner of later lines (null before the
// first "player" line or once it is gone).
CActor* DevScene_GetOwner();
void DevScene_SetOwner(CActor* actor);
// Scene actors are numbered from 1 in the order the lines made them.
void DevScene_AddActor(CActor* actor);
// The n-th scene actor, null when out of range or destroyed.
CActor* DevScene_GetActor(i32 n);
// How many scene actors the lines made (destroyed ones included).
i32 DevScene_ActorCount();

// The whole report line for frame f, as logged.
std::wstring DevScene_BuildReport(u32 frame);
