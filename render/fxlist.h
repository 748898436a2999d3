// The effect lists are singly linked lists of their own records with the
// next pointer first, new records at the head.
#pragma once

// Deletes the nodes for which pred(node) is true, walking from the head, at
// most limit of them (-1: every one); keeps *count in step. Returns how many
// were deleted. pred may also update the nodes it keeps.
template <typename T, typename Pred>
int FxList_RemoveIf(T** head, int* count, Pred pred, int limit = -1) {
  int removed = 0;
  for (T** link = head; *link && removed != limit;) {
    if (pred(*link)) {
      T* dead = *link;
      *link = dead->next;
      delete dead;
      --*count;
      ++removed;
    } else {
      link = &(*link)->next;
    }
  }
  return removed;
}

// Deletes every node of the list.
template <typename T>
void FxList_Clear(T** head, int* count) {
  FxList_RemoveIf(head, count, [](T*) { return true; });
}
