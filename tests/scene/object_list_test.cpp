/*
 * Tests the linked list of tagged objects twice, once owning its objects and once not. The objects
 * count their own destruction in a map shared through the fixture, which shows what the list
 * deleted and what it left alone. In the non-owning run the fixture keeps the pointers and frees
 * them after the list has been cleared. Reading the list back also checks its links and tags.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "scene/object_list.h"
#include "scene/object_list_testing.h"

namespace {

// Counts its deletions by name.
struct Tracked {
    Tracked(std::map<char, int>& deletions, char name) : deletions(deletions), name(name) {}
    ~Tracked() { ++deletions[name]; }
    // A reference to the fixture's map, which must outlive the object because the destructor
    // writes to it.
    std::map<char, int>& deletions;
    char name;
};

class ObjectListTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { list.ownsObjects = GetParam() ? 1 : 0; }
    // The list is emptied first, so it never holds pointers to freed objects. In the owning run
    // kept is empty and clear does all the deleting.
    void TearDown() override {
        list.clear();
        for (Tracked* t : kept)
            delete t;
    }
    bool owning() const { return GetParam(); }

    // Adds A, B, C in that order.
    void addThree() {
        for (char name : {'A', 'B', 'C'}) {
            Tracked* t = new Tracked(deletions, name);
            // Noted before the add is checked, so that a failed add does not leak the object in
            // the non-owning run.
            if (!owning())
                kept.push_back(t);
            ASSERT_EQ(list.add(t, name), 0);
        }
    }

    // Returns the names from the head on. Each node must point back to the one before it, and its
    // tag must be its object's name, so this only suits entries added with the name as tag.
    std::vector<char> walk() const {
        std::vector<char> names;
        const ObjectListNode* previous = nullptr;
        for (const ObjectListNode* node = list.head; node; node = node->next) {
            EXPECT_EQ(node->prev, previous);
            EXPECT_EQ(node->tag, static_cast<Tracked*>(node->object)->name);
            names.push_back(static_cast<Tracked*>(node->object)->name);
            previous = node;
        }
        return names;
    }

    ObjectListNode* nodeOf(char name) {
        for (ObjectListNode* node = list.head; node; node = node->next)
            if (static_cast<Tracked*>(node->object)->name == name)
                return node;
        return nullptr;
    }

    int deleted(char name) const {
        // Looked up with find, since operator[] would insert a zero entry and spoil the checks on
        // deletions.size().
        auto found = deletions.find(name);
        return found == deletions.end() ? 0 : found->second;
    }

    // Starts again from a fresh list of A, B and C.
    void refill() {
        list.clear();
        for (Tracked* t : kept)
            delete t;
        // Emptied so that TearDown does not delete these objects again. The counts are cleared
        // after the deletions above, which add to them.
        kept.clear();
        deletions.clear();
        addThree();
    }

    // Declared before list and so destroyed after it: an object deleted by the list's destructor
    // can still be counted.
    std::map<char, int> deletions;
    std::vector<Tracked*> kept; // the objects of a non-owning list, freed by the test
    ObjectList list;
};

TEST_P(ObjectListTest, WalksNewestFirst) {
    addThree();
    EXPECT_EQ(walk(), std::vector<char>({'C', 'B', 'A'}));
}

TEST_P(ObjectListTest, RemoveReturnsTheFollowingEntryAndKeepsTheLinks) {
    struct Case {
        char removed;
        char returned; // 0: null
        std::vector<char> left;
    };
    // From the head the list reads C, B, A, so the cases remove the head, the middle and the tail;
    // only the tail has no following entry.
    const Case cases[] = {{'C', 'B', {'B', 'A'}}, {'B', 'A', {'C', 'A'}}, {'A', 0, {'C', 'B'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        refill();

        ObjectListNode* following = list.remove(nodeOf(c.removed));
        if (c.returned)
            EXPECT_EQ(following, nodeOf(c.returned));
        else
            EXPECT_EQ(following, nullptr);
        EXPECT_EQ(walk(), c.left);
        EXPECT_EQ(deleted(c.removed), owning() ? 1 : 0);
        // One name in the map means that no other object was deleted along with the removed one.
        EXPECT_EQ(deletions.size(), owning() ? 1u : 0u);
    }
}

TEST_P(ObjectListTest, RemovingEveryEntryWhileWalkingDeletesEachOnce) {
    addThree();
    // The loop steps by the returned entry, as the removed node may no longer be read for its next
    // link.
    for (ObjectListNode* node = list.head; node;)
        node = list.remove(node);
    EXPECT_EQ(list.head, nullptr);
    for (char name : {'A', 'B', 'C'})
        EXPECT_EQ(deleted(name), owning() ? 1 : 0);
}

TEST_P(ObjectListTest, ClearAndDestructionReleaseEveryEntry) {
    addThree();
    list.clear();
    EXPECT_EQ(list.head, nullptr);
    for (char name : {'A', 'B', 'C'})
        EXPECT_EQ(deleted(name), owning() ? 1 : 0);
    // Clearing an empty list must not delete anything a second time.
    list.clear();
    EXPECT_EQ(deletions.size(), owning() ? 3u : 0u);

    // The inner list is never cleared by hand, so its destructor alone decides what becomes of D.
    Tracked* last = new Tracked(deletions, 'D');
    {
        ObjectList scoped;
        scoped.ownsObjects = owning() ? 1 : 0;
        scoped.add(last, 1);
    }
    EXPECT_EQ(deleted('D'), owning() ? 1 : 0);
    if (!owning())
        delete last;
}

TEST_P(ObjectListTest, RemoveOfNullChangesNothing) {
    addThree();
    EXPECT_EQ(list.remove(nullptr), nullptr);
    EXPECT_EQ(walk(), std::vector<char>({'C', 'B', 'A'}));
    EXPECT_TRUE(deletions.empty());
}

TEST_P(ObjectListTest, AddWithoutMemoryAnswers8AndDoesNotTakeTheObject) {
    addThree();
    // Lives on the stack, so a list that took it despite the failure would be caught by the clear
    // below when owning.
    Tracked refused(deletions, 'X');
    setListEntryAllocationFails(true);
    int32_t result = list.add(&refused, 1);
    // Switched back at once, since the switch would make later adds fail too.
    setListEntryAllocationFails(false);
    EXPECT_EQ(result, 8);
    EXPECT_EQ(walk(), std::vector<char>({'C', 'B', 'A'}));
    list.clear();
    EXPECT_EQ(deleted('X'), 0);
}

INSTANTIATE_TEST_SUITE_P(Ownership, ObjectListTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Owning" : "NonOwning";
                         });

} // namespace
