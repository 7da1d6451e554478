#pragma once

// What the page reads of the program's memory to draw its list (memory.js): where the variable
// Liste is and how a cell is laid out, and the record of the blocks that the program allocated
// and released since the page last read it. Linked into the program, never into the layer:
// the program's code knows nothing of it.

#include <cstdint>

extern "C" {

// Four numbers: the address of Liste, the offsets of Valeur and Suivant in a cell, the size of
// a cell.
const std::uint32_t *listes_memory_layout();

// The record, in the order of the calls: each entry an address, with its lowest bit set for a
// release, and a value. Allocations are recorded for cell-sized blocks only; releases for
// every block, as operator delete is not told the size (the page keeps those that were
// cells). A release of a block of a cell's size or more also has the next bit set, and the
// block's Valeur as it was before the release in value: the page never reads freed memory,
// and a cell allocated and released between two of its readings was never read. Once the
// record is full it grows, however long the page leaves it unread; an entry is counted as
// dropped only when no memory is left to grow it.
struct ListesAllocationEntry
{
    std::uint32_t address;
    std::int32_t value;
};
struct ListesAllocationRecord
{
    std::uint32_t count;
    std::uint32_t dropped;
    std::uint32_t capacity;
    ListesAllocationEntry *entries;
};
ListesAllocationRecord *listes_memory_record();
}
