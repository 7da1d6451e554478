/*
 * Edits a singly linked list held as a pointer to its first cell. The public operations check the
 * index before they walk, so the unchecked helpers Cellule, Lier and Delier only get positions
 * that exist. Operations that may change the first cell take the list by reference.
 */
#include "Chaines.h"

#include "SysUtils.h"

namespace {

const char *const ListeVide = "La liste est vide";
const char *const HorsLimite = "Indice hors limite";

TCellule *Cellule(TListe L, std::int32_t i)
{
    while (i-- > 0)
        L = L->Suivant;
    return L;
}

void VerifierIndice(TListe L, std::int32_t i)
{
    if (L == nullptr)
        throw Exception(ListeVide);
    if (i < 0 || i >= Longueur(L))
        throw Exception(HorsLimite);
}

void Lier(TListe &L, std::int32_t i, TCellule *nouvelle)
{
    if (i == 0) {
        nouvelle->Suivant = L;
        L = nouvelle;
    } else {
        // Linking after cell i - 1 lets i equal the length, which appends: with 3 cells, i = 3
        // links after cell 2.
        TCellule *p = Cellule(L, i - 1);
        nouvelle->Suivant = p->Suivant;
        p->Suivant = nouvelle;
    }
}

void Delier(TListe &L, std::int32_t i)
{
    TCellule *q;
    if (i == 0) {
        q = L;
        L = q->Suivant;
    } else {
        TCellule *p = Cellule(L, i - 1);
        q = p->Suivant;
        p->Suivant = q->Suivant;
    }
    delete q;
}

std::int32_t Carre(std::int32_t x)
{
    // Unsigned multiplication wraps where signed overflow would be undefined: 65536 gives 0.
    const auto u = static_cast<std::uint32_t>(x);
    return static_cast<std::int32_t>(u * u);
}

} // namespace

std::int32_t Longueur(TListe L)
{
    std::int32_t n = 0;
    for (; L != nullptr; L = L->Suivant)
        ++n;
    return n;
}

std::int32_t Acces(TListe L, std::int32_t i)
{
    VerifierIndice(L, i);
    return Cellule(L, i)->Valeur;
}

void Inserer(TListe &L, std::int32_t i, std::int32_t x)
{
    if (i < 0 || i > Longueur(L))
        throw Exception(HorsLimite);
    Lier(L, i, new TCellule{x, nullptr});
}

void Supprimer(TListe &L, std::int32_t i)
{
    VerifierIndice(L, i);
    Delier(L, i);
}

std::int32_t Position(TListe L, std::int32_t x)
{
    std::int32_t trouve = -1;
    // There is no early exit, so the last match wins: 5 in 5, 7, 5 gives 2.
    for (std::int32_t n = 0; L != nullptr; L = L->Suivant, ++n)
        if (L->Valeur == x)
            trouve = n;
    return trouve;
}

void Modifier(TListe &L, std::int32_t x)
{
    const std::int32_t n = Position(L, x);
    // An absent x makes n -1, which is refused here before anything changes.
    VerifierIndice(L, n);
    // The replacement is allocated before the old cell goes, so a failed allocation loses nothing.
    auto *nouvelle = new TCellule{Carre(x), nullptr};
    Delier(L, n);
    Lier(L, n, nouvelle);
}
