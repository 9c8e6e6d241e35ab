// A doubly linked list of untyped object pointers with a tag each, newest first,
// deleting its objects when it releases their entries unless told otherwise.
#pragma once

#include <cstdint>

struct ObjectListNode {
    int32_t tag;
    void* object;
    ObjectListNode* next;
    ObjectListNode* prev;
    void (*destroy)(void* object); // deletes the object through its own type
};

class ObjectList {
  public:
    ObjectList() = default;
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    virtual ~ObjectList();

    // Inserts at the front. 0, or 8 when the entry cannot be allocated (the object is not taken).
    template <class T> int32_t add(T* object, int32_t tag) {
        return addEntry(object, tag, [](void* p) { delete static_cast<T*>(p); });
    }
    // Unlinks node (deleting its object when owning) and returns the entry that followed it.
    ObjectListNode* remove(ObjectListNode* node);
    void clear();

    ObjectListNode* head = nullptr;
    int32_t ownsObjects = 1;

  private:
    int32_t addEntry(void* object, int32_t tag, void (*destroy)(void*));
};
