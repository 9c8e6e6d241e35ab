/*
 * Keeps entries linked in both directions, with head as the newest. Entries come from malloc and
 * go back through free, while an object is deleted by the destroy function stored beside it, and
 * only when ownsObjects is set. The destructor releases what remains through clear.
 */
#include "scene/object_list.h"

#include <cstdlib>

#include "scene/object_list_testing.h"

namespace {

bool entryAllocationFails = false;

// Result of add when no entry can be allocated.
constexpr int32_t ADD_OUT_OF_MEMORY = 8;

ObjectListNode* allocateEntry() {
    if (entryAllocationFails)
        return nullptr;
    return static_cast<ObjectListNode*>(std::malloc(sizeof(ObjectListNode)));
}

} // namespace

void setListEntryAllocationFails(bool fails) {
    entryAllocationFails = fails;
}

ObjectList::~ObjectList() {
    clear();
}

int32_t ObjectList::addEntry(void* object, int32_t tag, void (*destroy)(void*)) {
    ObjectListNode* node = allocateEntry();
    if (!node)
        return ADD_OUT_OF_MEMORY;
    *node = {tag, object, head, nullptr, destroy};
    if (head)
        head->prev = node;
    head = node;
    return 0;
}

ObjectListNode* ObjectList::remove(ObjectListNode* node) {
    if (!node)
        return nullptr;
    // Read before the entry is freed, so a caller can remove entries while walking the list.
    ObjectListNode* following = node->next;
    if (node->prev) {
        node->prev->next = following;
        if (following)
            following->prev = node->prev;
    } else {
        head = following;
        if (following)
            following->prev = nullptr;
    }
    if (ownsObjects)
        node->destroy(node->object);
    std::free(node);
    return following;
}

void ObjectList::clear() {
    while (head) {
        ObjectListNode* node = head;
        // The entry is unlinked before its object is destroyed, so a destructor that looks at the
        // list does not meet it.
        head = node->next;
        if (head)
            head->prev = nullptr;
        if (ownsObjects)
            node->destroy(node->object);
        std::free(node);
    }
}
