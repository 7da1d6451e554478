#pragma once

#include <cstdint>

struct TCellule
{
    std::int32_t Valeur;
    TCellule *Suivant;
};

// A list is a pointer to its first cell; nullptr is the empty list. It owns its cells.
using TListe = TCellule *;

// Number of cells of L; never refuses.
std::int32_t Longueur(TListe L);

// Value at index i; refuses an empty L ("La liste est vide"), then i outside 0..Longueur-1
// ("Indice hors limite").
std::int32_t Acces(TListe L, std::int32_t i);

// Puts x at index i, moving the cells from i on one place back; refuses i outside
// 0..Longueur ("Indice hors limite").
void Inserer(TListe &L, std::int32_t i, std::int32_t x);

// Removes the cell at index i; refuses an empty L ("La liste est vide"), then i outside
// 0..Longueur-1 ("Indice hors limite").
void Supprimer(TListe &L, std::int32_t i);

// Index of the last cell holding x, or -1 when no cell does; never refuses.
std::int32_t Position(TListe L, std::int32_t x);

// Replaces the last cell holding x by a cell holding x * x (wrapping modulo 2^32); refuses
// as Supprimer does at Position(L, x).
void Modifier(TListe &L, std::int32_t x);
