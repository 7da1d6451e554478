#include "AllocationWatch.h"

#include <cstdlib>
#include <new>

thread_local AllocationWatch watch;

void *operator new(std::size_t size)
{
    if (watch.armed) {
        if (watch.failAt != 0 && watch.allocations + 1 == watch.failAt)
            throw std::bad_alloc();
        ++watch.allocations;
    }
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    if (p != nullptr && watch.armed)
        ++watch.releases;
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    operator delete(p);
}
