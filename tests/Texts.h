#pragma once

#include <cstddef>
#include <string_view>

// What the program says and writes, as its user reads it, written once for the suites and apart
// from the product's own sources. Needs no toolkit.

// The list module's refusals as it raises them; the error box adds the final period.
inline constexpr char ListeVide[] = "La liste est vide";
inline constexpr char IndiceHorsLimite[] = "Indice hors limite";

// The line that Voir writes on the empty list, line break included: 21 bytes.
inline constexpr char Notice[] = "La liste est vide !\r\n";
// That line as the program hands it to WriteLn, which adds the line break.
inline constexpr std::string_view NoticeText{Notice, sizeof Notice - 3};
// Standard output's buffer when it is no console: six notices fit in it, seven do not.
inline constexpr std::size_t OutputBufferSize = 128;
