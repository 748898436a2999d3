// The developer option --scene: a script of world calls by frame number, so
// that a headless run can set a scene up and report on it without menus,
// rules or input.
#include "engine/devscene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <strings.h>

#include "engine/engine.h"
#include "world/world.h"

namespace {

struct SceneLine {
  i32 lineNo = 0;
  u32 frame = 0;
  std::string verb;
  std::vector<std::string> words;
};

std::vector<SceneLine> g_lines;  // sorted by frame, file order kept
size_t g_next = 0;
bool g_active = false;
u32 g_ownerId = 0;
bool g_hasOwner = false;
std::vector<u32> g_actorIds;

const DevSceneFamily* const kFamilies[] = {
#define DEVSCENE_FAMILY(name) &name,
#include "engine/devscene_families.inc"
#undef DEVSCENE_FAMILY
};

// The one built-in verb: the report line.
std::string ReportVerb(const DevSceneArgs& args) {
  Console_Printf(L"%ls", DevScene_BuildReport(args.Frame()).c_str());
  return "";
}
const DevSceneVerb kReportVerb{"report", 0, 0, "report", ReportVerb};

const DevSceneVerb* FindVerb(const std::string& name) {
  if (strcasecmp(name.c_str(), kReportVerb.name) == 0) return &kReportVerb;
  for (const DevSceneFamily* f : kFamilies)
    for (size_t i = 0; i < f->verbCount; ++i)
      if (strcasecmp(name.c_str(), f->verbs[i].name) == 0) return &f->verbs[i];
  return nullptr;
}

void Refuse(i32 lineNo, const std::string& why) {
  Console_Printf(L"Scene: line %d: %hs", lineNo, why.c_str());
}

// One line into a scene line; false with the reason for one that cannot be
// read. An empty line gives a line without a verb.
bool ParseLine(const std::string& text, SceneLine* out, std::string* why) {
  std::istringstream in(text);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  if (w.empty()) return true;
  char* end = nullptr;
  const long frame = std::strtol(w[0].c_str(), &end, 10);
  if (*end || frame < 0 || frame > 100000000) {
    *why = "frame number expected";
    return false;
  }
  if (w.size() < 2) {
    *why = "verb expected";
    return false;
  }
  const DevSceneVerb* verb = FindVerb(w[1]);
  if (!verb) {
    *why = "unknown verb " + w[1];
    return false;
  }
  const size_t n = w.size() - 2;
  if (n < verb->minArgs || n > verb->maxArgs) {
    *why = std::string("usage: FRAME ") + verb->usage;
    return false;
  }
  out->frame = static_cast<u32>(frame);
  out->verb = verb->name;
  out->words.assign(w.begin() + 2, w.end());
  return true;
}

}  // namespace

const std::string& DevSceneArgs::Word(size_t i) const {
  static const std::string kEmpty;
  return i < words_->size() ? (*words_)[i] : kEmpty;
}

bool DevSceneArgs::Number(size_t i, f32* out) const {
  const std::string& s = Word(i);
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (*end || !std::isfinite(v) || std::fabs(v) > 1e30) return false;
  *out = static_cast<f32>(v);
  return true;
}

bool DevSceneArgs::Integer(size_t i, i32* out) const {
  const std::string& s = Word(i);
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < -2147483647L || v > 2147483647L) return false;
  *out = static_cast<i32>(v);
  return true;
}

bool DevSceneArgs::Point(size_t i, f32 height, Vec3* out) const {
  f32 x = 0, z = 0;
  if (!Number(i, &x) || !Number(i + 1, &z)) return false;
  *out = Vec3{x, height, z};
  return true;
}

void DevSceneReport::Add(const char* name, i64 value) {
  pairs_.emplace_back(name ? name : "", std::to_string(static_cast<long long>(value)));
}

void DevSceneReport::AddTenths(const char* name, f64 value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", std::isfinite(value) ? value : 0.0);
  pairs_.emplace_back(name ? name : "", buf);
}

std::wstring DevSceneReport::Text() const {
  std::wstring out;
  for (const auto& [name, value] : pairs_) {
    if (!out.empty()) out += L", ";
    wchar_t buf[160];
    std::swprintf(buf, 160, L"%hs %hs", name.c_str(), value.c_str());
    out += buf;
  }
  return out;
}

std::wstring DevScene_BuildReport(u32 frame) {
  DevSceneReport r;
  for (const DevSceneFamily* f : kFamilies)
    if (f->report) f->report(r);
  wchar_t head[48];
  std::swprintf(head, 48, L"Scene report %u: ", frame);
  return head + r.Text();
}

CActor* DevScene_GetOwner() { return g_hasOwner ? Actor_FindById(g_ownerId) : nullptr; }

void DevScene_SetOwner(CActor* actor) {
  g_hasOwner = actor != nullptr;
  g_ownerId = actor ? actor->id : 0;
}

void DevScene_AddActor(CActor* actor) {
  if (actor) g_actorIds.push_back(actor->id);
}

i32 DevScene_ActorCount() { return static_cast<i32>(g_actorIds.size()); }

CActor* DevScene_GetActor(i32 n) {
  if (n < 1 || static_cast<size_t>(n) > g_actorIds.size()) return nullptr;
  return Actor_FindById(g_actorIds[static_cast<size_t>(n - 1)]);
}

bool DevScene_Parse(std::string_view text) {
  std::vector<SceneLine> lines;
  Text_ForEachScriptLine(text, [&](int lineNo, std::string& line) {
    SceneLine parsed;
    std::string why;
    if (!ParseLine(line, &parsed, &why)) {
      Refuse(lineNo, why);
    } else if (!parsed.verb.empty()) {
      parsed.lineNo = lineNo;
      lines.push_back(std::move(parsed));
    }
  });
  std::stable_sort(lines.begin(), lines.end(), [](const SceneLine& a, const SceneLine& b) { return a.frame < b.frame; });
  g_lines = std::move(lines);
  g_next = 0;
  g_active = true;
  g_hasOwner = false;
  g_ownerId = 0;
  g_actorIds.clear();
  Console_Printf(L"Scene: %d lines", static_cast<int>(g_lines.size()));
  return true;
}

bool DevScene_Load(const std::string& hostPath) {
  std::string text;
  // A scene is small; a huge file is a mistake, not a scene.
  if (!File_ReadHostText(hostPath, &text, 16u << 20)) {
    Console_Printf(L"Scene: %hs cannot be read", hostPath.c_str());
    return false;
  }
  return DevScene_Parse(text);
}

void DevScene_RunFrame(u32 frame) {
  while (g_next < g_lines.size() && g_lines[g_next].frame <= frame) {
    const SceneLine& l = g_lines[g_next++];
    const DevSceneVerb* verb = FindVerb(l.verb);
    if (!verb) continue;
    const std::string why = verb->run(DevSceneArgs(frame, &l.words));
    if (!why.empty()) Refuse(l.lineNo, why);
  }
  if (!g_active) return;
  for (const DevSceneFamily* f : kFamilies)
    if (f->everyFrame) f->everyFrame(frame);
}

std::string DevScene_RunLine(u32 frame, const std::string& text) {
  SceneLine l;
  std::string why;
  if (!ParseLine(std::to_string(frame) + " " + text, &l, &why)) return why;
  const DevSceneVerb* verb = FindVerb(l.verb);
  if (!verb) return "verb expected";
  return verb->run(DevSceneArgs(frame, &l.words));
}

bool DevScene_IsActive() { return g_active; }

void DevScene_Clear() {
  g_lines.clear();
  g_next = 0;
  g_active = false;
  g_hasOwner = false;
  g_ownerId = 0;
  g_actorIds.clear();
}
