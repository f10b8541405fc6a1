#pragma once

// Gives the memory the program freed back to the system where the allocator kept it
// (a screen that held a large file's records has closed): the process shrinks again
// instead of keeping the pages for allocations that may never come.
void ReturnFreedMemory();
// The same once the event loop runs again: a screen's destructor asks for it, so that
// the widgets it owns (its grids and their cells) are gone first.
void ReturnFreedMemoryLater();
