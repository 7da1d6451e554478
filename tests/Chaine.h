#pragma once

#include "Chaines.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

// The one walk of a chain that the suites read a list by, with no toolkit.

// The cells of L in order, at most limit + 1 of them, so that a chain that loops back or runs on
// ends the walk and shows as longer than limit; in a vector, or in any container with push_back.
template <class Cells = std::vector<const TCellule *>> Cells cellules(TListe L, std::size_t limit)
{
    Cells cells;
    for (; L != nullptr && static_cast<std::size_t>(cells.size()) <= limit; L = L->Suivant)
        cells.push_back(L);
    return cells;
}

// Releases the cells that cellules(L, limit) walks, each once even where the chain loops back,
// and leaves L empty.
inline void liberer(TListe &L, std::size_t limit)
{
    std::unordered_set<const TCellule *> released;
    for (const TCellule *c : cellules(L, limit))
        if (released.insert(c).second)
            delete c;
    L = nullptr;
}
