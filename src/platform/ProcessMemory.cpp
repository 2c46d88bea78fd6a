/*
 * Caps glibc's malloc at one arena; elsewhere it does nothing.
 */
#include "platform/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void useOneAllocatorPool()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}
