// Test seam of the object list: makes the allocation of list entries fail.
#pragma once

// While set, every ObjectList::add fails as if the heap were exhausted.
void setListEntryAllocationFails(bool fails);
