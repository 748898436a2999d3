// Display names of the pickups, by definition name.
#include "world/world.h"
#include "world/world_internal.h"

const wchar_t* Pickup_DisplayNameFor(const char* definitionName) {
  static const struct {
    const char* name;
    const wchar_t* display;
  } kNames[] = {
      {"grenades", L"Grenades"},         {"flashout", L"Flashout"},
      {"incendiary", L"Incendiary"},     {"dynamite", L"Dynamite"},
      {"shield", L"Shield"},             {"rage", L"Rage"},
      {"noreload", L"No Reload"},        {"speed", L"Speed"},
      {"bullettime", L"Bullet Time"},    {"health", L"Health"},
      {"double", L"Double Experience"},  {"cloak", L"Cloak"},
      {"minelayer", L"MineLayer"},       {"sentrygunpickup", L"Sentry Gun"},
      {"detonator", L"Remote Detonator"}, {"bouncingbettypickup", L"Bouncing Betty"},
      {"thumperpickup", L"Rammer"},      {"ghostpickup", L"Ghost"},
      {"crush", L"Crush"},               {"blaze", L"Blaze"},
      {"uraniumbullets", L"Uranium-Tipped Bullets"}, {"turbinepickup", L"Turbine"},
      {"medkit", L"Stimpack"},
  };
  if (!definitionName) return nullptr;
  for (const auto& n : kNames)
    if (World_EqualNoCase(definitionName, n.name)) return n.display;
  return nullptr;
}

const wchar_t* Actor_GetPickupDisplayName(const CActor* a) {
  RegObject* def = Actor_GetDefinition(a);
  return def ? Pickup_DisplayNameFor(def->objectName.c_str()) : nullptr;
}
