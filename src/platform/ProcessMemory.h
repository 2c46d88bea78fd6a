#pragma once

// Keeps the allocator to one pool for all of the process's threads; to be called first thing in
// main, before any thread is started. The threads besides the main one are few and short-lived
// (reading half of a large table at the open, marking rows in a search), and the pool glibc
// gives each of them keeps what they freed resident for the rest of the run.
void useOneAllocatorPool();
