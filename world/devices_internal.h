// List helpers shared by the device families (thumpers, turbines, bolts,
// saws) and the turrets: each node begins with its next pointer and may own
// a model actor.
#pragma once

#include "engine/engine.h"
#include "world/world.h"

// The model actor of a device at the position, or null.
CActor* Devices_CreateModel(const char* name, const Vec3& position);

template <typename T>
void Devices_DestroyModel(T* node) {
  if constexpr (requires { node->actor; }) {
    if (CActor* actor = node->actor) {
      node->actor = nullptr;
      Actor_Destroy(actor);
      delete actor;
    }
  }
}

// Destroys the node's model (when it has one) and frees the node.
template <typename T>
void Devices_DestroyNode(T* node) {
  Devices_DestroyModel(node);
  delete node;
}

template <typename T>
bool Devices_Unlink(T** head, T* node) {
  for (T** link = head; *link; link = &(*link)->next)
    if (*link == node) {
      *link = node->next;
      node->next = nullptr;
      return true;
    }
  return false;
}

template <typename T, typename Pred>
bool Devices_DeleteWhere(T** head, Pred match) {
  for (T** link = head; *link; link = &(*link)->next)
    if (match(*link)) {
      T* dead = *link;
      *link = dead->next;
      Devices_DestroyNode(dead);
      return true;
    }
  return false;
}

template <typename T>
void Devices_DeleteFirst(T** head) {
  if (T* first = *head) {
    *head = first->next;
    Devices_DestroyNode(first);
  }
}

template <typename T>
i32 Devices_Count(const T* head) {
  i32 n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

// The nearest usable node by full distance; ties keep the one nearer the head.
template <typename T, typename Pred>
T* Devices_Nearest(T* head, const Vec3& point, Pred usable) {
  T* best = nullptr;
  f32 bestDistance = 3.4028235e38f;
  for (T* n = head; n; n = n->next) {
    if (!usable(n)) continue;
    f32 d = Math_Distance3D(n->position, point);
    if (d < bestDistance) {
      bestDistance = d;
      best = n;
    }
  }
  return best;
}
