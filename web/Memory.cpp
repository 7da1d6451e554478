/*
 * Puts operator new and delete on top of malloc and free, and logs their calls in one shared
 * record that outside code reads through an exported function. Allocate logs a block once malloc
 * has given it, Release logs it before giving it back, and both append through Note, which
 * enlarges the table when it is full. A second exported function tells where the list starts and
 * how a cell is laid out.
 */
#include "Memory.h"

#include "Chaines.h"
#include "Unit1.h"

#include <emscripten/emscripten.h>

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// Static, so logging needs no allocation until 16384 entries are in; the first growth makes room
// for 32768.
ListesAllocationEntry firstEntries[1 << 14];
ListesAllocationRecord record = {0, 0, std::size(firstEntries), firstEntries};

std::uint32_t Address(const void *p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

constexpr std::uint32_t released = 1;
constexpr std::uint32_t valued = 2;

// Twice the room, in memory of malloc's, never of operator new's, which records into it.
bool Grow()
{
    const std::size_t capacity = std::size_t{record.capacity} * 2;
    void *room = std::malloc(capacity * sizeof(ListesAllocationEntry));
    if (room == nullptr)
        return false;
    std::memcpy(room, record.entries, record.count * sizeof(ListesAllocationEntry));
    // The first table is static and must never reach free.
    if (record.entries != firstEntries)
        std::free(record.entries);
    record.entries = static_cast<ListesAllocationEntry *>(room);
    record.capacity = static_cast<std::uint32_t>(capacity);
    return true;
}

void Note(std::uint32_t address, std::int32_t value = 0)
{
    // If growing fails, the old table stays as it was and only the new entry is lost.
    if (record.count == record.capacity && !Grow())
        ++record.dropped;
    else
        record.entries[record.count++] = {address, value};
}

// Every form of new and delete is replaced, so that all of them meet in malloc and free.
void *Allocate(std::size_t size)
{
    // A request for zero bytes must still yield a non-null pointer, hence the one byte.
    void *p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr)
        throw std::bad_alloc();
    if (size == sizeof(TCellule))
        Note(Address(p));
    return p;
}

void Release(void *p) noexcept
{
    if (p == nullptr)
        return;
    // A block that may be a cell: its value goes with the record, read before it is freed.
    if (malloc_usable_size(p) >= sizeof(TCellule)) {
        std::int32_t value;
        std::memcpy(&value, static_cast<const unsigned char *>(p) + offsetof(TCellule, Valeur),
                    sizeof value);
        // Alignment leaves the two lowest bits of a block's address clear, so they can carry the
        // flags: 0x1000 is logged as 0x1003 here, as 0x1001 below.
        Note(Address(p) | released | valued, value);
    } else {
        Note(Address(p) | released);
    }
    std::free(p);
}

// For the nothrow forms, which report failure by null and may not let bad_alloc out.
void *AllocateOrNull(std::size_t size) noexcept
{
    try {
        return Allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const std::uint32_t *listes_memory_layout()
{
    static const std::uint32_t layout[] = {Address(&Liste), offsetof(TCellule, Valeur),
                                           offsetof(TCellule, Suivant), sizeof(TCellule)};
    return layout;
}

extern "C" EMSCRIPTEN_KEEPALIVE ListesAllocationRecord *listes_memory_record()
{
    // This is the live record, not a copy: growing replaces entries, so a pointer kept from before
    // may be stale.
    return &record;
}

void *operator new(std::size_t size)
{
    return Allocate(size);
}

void *operator new[](std::size_t size)
{
    return Allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(size);
}

void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return AllocateOrNull(size);
}

void operator delete(void *p) noexcept
{
    Release(p);
}

void operator delete[](void *p) noexcept
{
    Release(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    Release(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    Release(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    Release(p);
}

void operator delete[](void *p, const std::nothrow_t &) noexcept
{
    Release(p);
}
