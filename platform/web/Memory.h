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
// release. Allocations are recorded for cell-sized blocks only; releases for every block, as
// operator delete is not told the size (the page keeps those that were cells). Once the
// record is full, further entries are only counted as dropped.
struct ListesAllocationRecord
{
    std::uint32_t count;
    std::uint32_t dropped;
    std::uint32_t entries[1 << 14];
};
ListesAllocationRecord *listes_memory_record();
}
