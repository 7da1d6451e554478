#include "AllocationWatch.h"

#include <cstdlib>
#include <new>

thread_local AllocationWatch watch;

// Every form of new and delete is replaced, so that all of them meet in malloc and free and a
// sanitizer sees no block allocated by one family and released by the other.
namespace {

void *allocate(std::size_t size)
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

void release(void *p) noexcept
{
    if (p != nullptr && watch.armed)
        ++watch.releases;
    std::free(p);
}

void *allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocateOrNull(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocateOrNull(size);
}

void operator delete(void *p) noexcept
{
    release(p);
}

void operator delete[](void *p) noexcept
{
    release(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    release(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    release(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    release(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    release(p);
}
