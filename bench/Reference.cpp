/*
 * Does indexed reads, inserts, deletes and a search by walking a std::forward_list from its head,
 * each index checked before the list changes.
 */
#include "Reference.h"

#include <iterator>
#include <stdexcept>

namespace Reference {

namespace {

void VerifierIndice(const Liste &L, std::int32_t i)
{
    if (L.empty() || i < 0 || i >= Longueur(L))
        throw std::out_of_range("index");
}

// The place just before index i.
Liste::iterator Avant(Liste &L, std::int32_t i)
{
    return std::next(L.before_begin(), i);
}

} // namespace

std::int32_t Longueur(const Liste &L)
{
    return static_cast<std::int32_t>(std::distance(L.begin(), L.end()));
}

std::int32_t Acces(const Liste &L, std::int32_t i)
{
    VerifierIndice(L, i);
    return *std::next(L.begin(), i);
}

void Inserer(Liste &L, std::int32_t i, std::int32_t x)
{
    if (i < 0 || i > Longueur(L))
        throw std::out_of_range("index");
    L.insert_after(Avant(L, i), x);
}

void Supprimer(Liste &L, std::int32_t i)
{
    VerifierIndice(L, i);
    L.erase_after(Avant(L, i));
}

std::int32_t Position(const Liste &L, std::int32_t x)
{
    std::int32_t trouve = -1, n = 0;
    for (const std::int32_t valeur : L) {
        // Goes on after a match, so the last one wins: in 5, 7, 5 the value 5 is at 2.
        if (valeur == x)
            trouve = n;
        ++n;
    }
    return trouve;
}

void Modifier(Liste &L, std::int32_t x)
{
    const std::int32_t n = Position(L, x);
    // An absent x comes as -1, refused here before anything is erased.
    VerifierIndice(L, n);
    L.erase_after(Avant(L, n));
    // Squared as unsigned, so that a large value wraps modulo 2^32 where signed overflow would be
    // undefined.
    const auto u = static_cast<std::uint32_t>(x);
    L.insert_after(Avant(L, n), static_cast<std::int32_t>(u * u));
}

} // namespace Reference
