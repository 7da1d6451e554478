// The page's reading of the program's memory, on the web build under Node.js: a list built here
// with the list module, read back through the very script that the page's view uses
// (web/memory.js), and the record of allocations and releases that the view marks
// new and released cells from.

#include "Chaines.h"
#include "Memory.h"
#include "SysUtils.h"
#include "Unit1.h"

#include <emscripten/emscripten.h>

#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include <doctest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// What the page's script reads, copied into out: the layout (four numbers), then Liste's value
// and, for each cell in list order, its address, value and next address; gives the count of
// cells.
EM_JS(int, readBack, (std::uint32_t * out, int capacity), {
    var memory = Module['listesMemory'];
    var layout = memory.layout();
    var chain = memory.read();
    var at = out >> 2;
    HEAPU32.set([ layout.liste, layout.valeur, layout.suivant, layout.size, chain.liste ], at);
    var n = Math.min(chain.addresses.length, capacity);
    for (var i = 0; i < n; ++i)
        HEAPU32.set([ chain.addresses[i], chain.values[i] >>> 0, chain.links[i] ], at + 5 + 3 * i);
    return chain.addresses.length;
});

// What the page's script takes of the record, copied into out as triples (address, 1 for a
// release and 3 for one with a value, the value); gives the count of triples, and the dropped
// count in *dropped.
EM_JS(int, takeRecord, (std::uint32_t * out, int capacity, std::uint32_t *dropped), {
    var record = Module['listesMemory'].take();
    var n = Math.min(record.entries.length, capacity);
    for (var i = 0; i < n; ++i) {
        var entry = record.entries[i];
        var valued = typeof entry[2] == 'number';
        HEAPU32.set([ entry[0], (entry[1] ? 1 : 0) | (valued ? 2 : 0), valued ? entry[2] : 0 ],
                    (out >> 2) + 3 * i);
    }
    HEAPU32[dropped >> 2] = record.dropped;
    return record.entries.length;
});

std::uint32_t address(const void *p)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// An allocation, or a release with the value of the cell released.
struct Entry
{
    std::uint32_t address = 0;
    bool released = false;
    std::int32_t value = 0;
    bool operator==(const Entry &) const = default;
};

// A record as taken, held without allocating, so that reading it adds nothing to the next one.
struct Record
{
    int count = 0;
    std::array<Entry, 16> entries{};
    Record() = default;
    Record(std::initializer_list<Entry> list) : count(static_cast<int>(list.size()))
    {
        std::copy(list.begin(), list.end(), entries.begin());
    }
    bool operator==(const Record &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Record &record)
{
    out << '[';
    for (int i = 0; i < record.count; ++i)
        if (record.entries[i].released)
            out << " released " << record.entries[i].address << " (" << record.entries[i].value
                << ')';
        else
            out << " allocated " << record.entries[i].address;
    return out << " ]";
}

Record take()
{
    static std::uint32_t triples[3 * 16];
    std::uint32_t dropped = 0;
    Record record;
    record.count = takeRecord(triples, 16, &dropped);
    CHECK(dropped == 0u);
    REQUIRE(record.count <= 16);
    for (int i = 0; i < record.count; ++i) {
        const std::uint32_t *triple = triples + 3 * i;
        CHECK(triple[1] != 2); // no allocation has a value
        record.entries[i] = {triple[0], triple[1] != 0, static_cast<std::int32_t>(triple[2])};
    }
    return record;
}

// Empties the record, whatever it holds.
void forget()
{
    std::uint32_t dropped = 0;
    takeRecord(nullptr, 0, &dropped);
}

void empty()
{
    while (Liste != nullptr)
        Supprimer(Liste, 0);
}

} // namespace

// A cell on wasm32: the value, then the 4-byte address of the next cell.
TEST_CASE("the layout comes from the program")
{
    std::uint32_t out[5] = {};
    readBack(out, 0);
    CHECK(out[0] == address(&Liste));
    CHECK(out[1] == 0u);
    CHECK(out[2] == 4u);
    CHECK(out[3] == 8u);
}

namespace {

struct ChainRow
{
    std::string tag;
    std::vector<std::int32_t> values;
};

const ChainRow chains[] = {
    {"nil", {}},
    {"one cell", {4}},
    {"eleven cells", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    {"the ends of int32",
     {std::numeric_limits<std::int32_t>::min(), -1, 0, std::numeric_limits<std::int32_t>::max()}},
};

} // namespace

TEST_CASE("a chain is read back from memory, cell by cell")
{
    for (const ChainRow &row : chains) {
        CAPTURE(row.tag);
        empty();
        for (std::size_t i = 0; i < row.values.size(); ++i)
            Inserer(Liste, static_cast<std::int32_t>(i), row.values[i]);
        std::vector<std::uint32_t> out(5 + 3 * 16);
        const int count = readBack(out.data(), 16);
        CHECK(count == static_cast<int>(row.values.size()));
        CHECK(out[4] == address(Liste));
        int i = 0;
        for (const TCellule *cell = Liste; cell != nullptr; cell = cell->Suivant, ++i) {
            CHECK(out[5 + 3 * i] == address(cell));
            CHECK(static_cast<std::int32_t>(out[6 + 3 * i]) == cell->Valeur);
            CHECK(out[7 + 3 * i] == address(cell->Suivant));
        }
        empty();
    }
}

// Allocations and releases come in the order of the calls, and only cell-sized blocks are
// recorded as allocations; a release has the value that the cell held; taking the record
// empties it.
TEST_CASE("allocations and releases are recorded in order")
{
    empty();
    forget();
    Inserer(Liste, 0, 1);
    Inserer(Liste, 1, 2);
    const std::uint32_t first = address(Liste);
    const std::uint32_t second = address(Liste->Suivant);
    CHECK(take() == (Record{{first, false}, {second, false}}));
    CHECK(take() == Record{});

    // The replacement before the old cell goes.
    Modifier(Liste, 2);
    const std::uint32_t square = address(Liste->Suivant);
    CHECK(take() == (Record{{square, false}, {second, true, 2}}));

    // A cell allocated and released before the record is taken, never read: its value is
    // recorded with its release.
    Inserer(Liste, 0, -7);
    const std::uint32_t brief = address(Liste);
    Supprimer(Liste, 0);
    CHECK(take() == (Record{{brief, false}, {brief, true, -7}}));

    // A refusal allocates its message, which is no cell.
    try {
        Supprimer(Liste, 5);
    } catch (const Exception &) {
    }
    const Record refused = take();
    for (int i = 0; i < refused.count; ++i)
        CHECK((refused.entries[i].released ||
               (refused.entries[i].address != first && refused.entries[i].address != square)));
    empty();
    forget();
}

// A cell released and the next one allocated at the same address: the record has both, in
// order, which no comparison of the addresses before and after could tell.
TEST_CASE("a reused address is released, then new")
{
    empty();
    Inserer(Liste, 0, 1);
    Inserer(Liste, 1, 6);
    Inserer(Liste, 2, 3);
    const std::uint32_t freed = address(Liste->Suivant);
    forget();
    Supprimer(Liste, 1);
    Inserer(Liste, 1, 36);
    CHECK(address(Liste->Suivant) == freed);
    CHECK(take() == (Record{{freed, true, 6}, {freed, false}}));
    std::uint32_t out[5 + 3 * 3];
    CHECK(readBack(out, 3) == 3);
    CHECK(out[5 + 3] == freed);
    CHECK(static_cast<std::int32_t>(out[6 + 3]) == 36);
    empty();
}

// A burst longer than the record's first room, as 2,000 Ajouter in one script loop make: the
// record grows, drops nothing and keeps every entry in order.
TEST_CASE("the record grows through a burst")
{
    const std::size_t first = listes_memory_record()->capacity;
    const std::size_t pairs = first + 3;
    std::vector<std::uint32_t> blocks;
    blocks.reserve(pairs);
    forget();
    // Called as functions: a new-expression and its delete may be left out by the compiler.
    for (std::size_t i = 0; i < pairs; ++i) {
        void *block = ::operator new(sizeof(TCellule));
        blocks.push_back(address(block));
        ::operator delete(block);
    }
    std::vector<std::uint32_t> triples(3 * 2 * pairs + 3);
    std::uint32_t dropped = 0;
    CHECK(takeRecord(triples.data(), static_cast<int>(2 * pairs + 1), &dropped) ==
          static_cast<int>(2 * pairs));
    CHECK(dropped == 0u);
    for (std::size_t i = 0; i < pairs; ++i) {
        CHECK(triples[6 * i] == blocks[i]);
        CHECK(triples[6 * i + 1] == 0u);
        CHECK(triples[6 * i + 3] == blocks[i]);
        CHECK(triples[6 * i + 4] == 3u);
    }
    CHECK(take() == Record{});
}
