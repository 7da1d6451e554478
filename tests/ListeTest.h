#pragma once

#include "Chaine.h"
#include "Chaines.h"

#include <QList>
#include <QString>
#include <cstddef>
#include <utility>

// What the suites share to build, read and release a list by hand.

using Valeurs = QList<qint32>;

// What Ajouter puts in front of the list, and the edit box's text after it.
inline const Valeurs UnAOnze{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
inline const QString UnAOnzeTexte = QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 ");

// Releases every cell of L and leaves it empty.
inline void vider(TListe &L)
{
    while (L != nullptr)
        delete std::exchange(L, L->Suivant);
}

// Replaces what L holds by new cells holding valeurs, in order.
inline void remplir(TListe &L, const Valeurs &valeurs)
{
    vider(L);
    for (auto it = valeurs.crbegin(); it != valeurs.crend(); ++it)
        L = new TCellule{*it, L};
}

// The cells of L, walking at most a few steps past the longest list of the suites, so that a
// chain that loops back ends the walk and shows as too long.
inline QList<const TCellule *> cellules(TListe L)
{
    constexpr std::size_t MaxCells = 128;
    // Qt allocates past operator new, so that the walk adds nothing to what a Watching counts.
    return cellules<QList<const TCellule *>>(L, MaxCells);
}

inline Valeurs valeurs(TListe L)
{
    Valeurs result;
    for (const TCellule *c : cellules(L))
        result.append(c->Valeur);
    return result;
}
