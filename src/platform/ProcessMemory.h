#pragma once

// Keeps the allocator to two pools: one for the main thread, one shared by all the others; to be
// called first thing in main, before any thread is started. The threads besides the main one are
// few and short-lived (reading the verse database at the start, half of a large table each,
// marking rows in a search), and the pool glibc gives each of them keeps what they freed resident
// for the rest of the run. They have a pool of their own all the same: in the main thread's pool,
// the start's readers and the main thread building the windows waited for each other's
// allocations, 1.5 to 2 ms of the start.
void useTwoAllocatorPools();
