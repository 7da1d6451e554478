#pragma once

#include "Texts.h"

#include <cstdint>
#include <vector>

// The list of the list module as a plain vector, following the same rules: the same checks in
// the same order, the same messages, the same results. Tests hold the real list against it.
class ListModel
{
public:
    static constexpr const char *Vide = ListeVide;
    static constexpr const char *HorsLimite = IndiceHorsLimite;

    // What an operation gives: its refusal, or nullptr and the value Longueur, Acces or
    // Position answers.
    struct Outcome
    {
        const char *refusal = nullptr;
        std::int32_t value = 0;
    };

    const std::vector<std::int32_t> &values() const { return cells; }
    std::int32_t size() const { return static_cast<std::int32_t>(cells.size()); }

    Outcome longueur() const { return {nullptr, size()}; }

    Outcome acces(std::int32_t i) const
    {
        if (cells.empty())
            return {Vide};
        if (i < 0 || i >= size())
            return {HorsLimite};
        return {nullptr, cells[i]};
    }

    Outcome inserer(std::int32_t i, std::int32_t x)
    {
        if (i < 0 || i > size())
            return {HorsLimite};
        cells.insert(cells.begin() + i, x);
        return {};
    }

    Outcome supprimer(std::int32_t i)
    {
        if (cells.empty())
            return {Vide};
        if (i < 0 || i >= size())
            return {HorsLimite};
        cells.erase(cells.begin() + i);
        return {};
    }

    // The index of the last x, or -1 when no cell holds it.
    Outcome position(std::int32_t x) const
    {
        for (std::int32_t i = size() - 1; i >= 0; --i)
            if (cells[i] == x)
                return {nullptr, i};
        return {nullptr, -1};
    }

    Outcome modifier(std::int32_t x)
    {
        const std::int32_t n = position(x).value;
        if (const Outcome refused = supprimer(n); refused.refusal != nullptr)
            return refused;
        cells.insert(cells.begin() + n, square(x));
        return {};
    }

    // x * x modulo 2^32, read back as a signed 32-bit value.
    static std::int32_t square(std::int32_t x)
    {
        const std::int64_t low = (std::int64_t{x} * x) & 0xFFFFFFFF;
        return static_cast<std::int32_t>(low >= 0x80000000 ? low - 0x100000000 : low);
    }

private:
    std::vector<std::int32_t> cells;
};
