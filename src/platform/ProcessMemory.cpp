/*
 * Caps glibc's malloc arenas at two; elsewhere it does nothing.
 */
#include "platform/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void useTwoAllocatorPools()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}
