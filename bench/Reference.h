#pragma once

#include <cstdint>
#include <forward_list>

// The list operations written on std::forward_list, doing the same work as the list module: a
// walk for the length to check the index (std::out_of_range, as the standard containers refuse),
// then a walk to the place. The yardstick of the benchmarks, which never meet a refusal; its
// functions live in their own file, as the module's do, so that neither side is inlined into
// the benchmark loops.
namespace Reference {

using Liste = std::forward_list<std::int32_t>;

std::int32_t Longueur(const Liste &L);
std::int32_t Acces(const Liste &L, std::int32_t i);
void Inserer(Liste &L, std::int32_t i, std::int32_t x);
void Supprimer(Liste &L, std::int32_t i);
std::int32_t Position(const Liste &L, std::int32_t x);
void Modifier(Liste &L, std::int32_t x);

} // namespace Reference
