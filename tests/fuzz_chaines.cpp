// Differential check of the list module: bytes decode into a run of the six operations, each
// applied to a TListe and to ListModel; after every step the two must agree on the result, the
// refusal message and the contents. Every step also makes its 1st, 2nd, ... allocation fail in
// turn until it gets through, and each failure must leave the list as it was, with nothing
// leaked.
//
// Built with LISTES_LIBFUZZER, this is a libFuzzer target. Otherwise it is a program that
// replays the files and folders it is given, then a seeded pseudo-random batch:
//   fuzz_chaines [-seed=N] [-inputs=N] [-write-seeds=DIR] CORPUS...

#include "AllocationWatch.h"
#include "Chaines.h"
#include "ListModel.h"
#include "SysUtils.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace {

// Lists grow no longer than this, so that every input runs fast: an insertion that would make
// them longer is left out.
constexpr std::int32_t MaxLength = 200;
// An operation allocates its new cell or its refusal's message, never more; a step whose
// allocations keep failing past this many is a divergence.
constexpr int MaxAllocations = 4;

enum Op : std::uint8_t
{
    OpLongueur,
    OpAcces,
    OpInserer,
    OpSupprimer,
    OpPosition,
    OpModifier
};
constexpr int OpCount = 6;
const char *const OpNames[OpCount] = {"Longueur",  "Acces",    "Inserer",
                                      "Supprimer", "Position", "Modifier"};

struct Step
{
    Op op = OpLongueur;
    std::int32_t index = 0;
    std::int32_t value = 0;
};

bool takesIndex(Op op)
{
    return op == OpAcces || op == OpInserer || op == OpSupprimer;
}

bool takesValue(Op op)
{
    return op == OpInserer || op == OpPosition || op == OpModifier;
}

// The encoding, one step after another:
//   operation: one byte, modulo 6;
//   index: one byte c: below 0x80, c - 4 (-4..123); below 0xC0, the length - 8 + c % 16;
//     otherwise the next four bytes, little-endian;
//   value: one byte c: below 0xC0, c % 16 - 4 (-4..11, so that values repeat); otherwise the
//     next four bytes.
// Missing bytes read as zero; decoding ends when the input does.
class Decoder
{
public:
    Decoder(const std::uint8_t *data, std::size_t size) : p(data), end(data + size) {}

    bool done() const { return p == end; }

    Step next(std::int32_t length)
    {
        Step s;
        s.op = static_cast<Op>(byte() % OpCount);
        if (takesIndex(s.op)) {
            const std::uint8_t c = byte();
            s.index = c < 0x80 ? c - 4 : c < 0xC0 ? length - 8 + c % 16 : word();
        }
        if (takesValue(s.op)) {
            const std::uint8_t c = byte();
            s.value = c < 0xC0 ? c % 16 - 4 : word();
        }
        return s;
    }

private:
    std::uint8_t byte() { return p == end ? 0 : *p++; }

    std::int32_t word()
    {
        std::uint32_t w = 0;
        for (int shift = 0; shift < 32; shift += 8)
            w |= std::uint32_t{byte()} << shift;
        return static_cast<std::int32_t>(w);
    }

    const std::uint8_t *p;
    const std::uint8_t *end;
};

// The first step on which the list and the model part ways.
class Divergence : public std::runtime_error
{
    using std::runtime_error::runtime_error;
};

std::string describe(const std::vector<std::int32_t> &values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i == 24) {
            text += ", ... " + std::to_string(values.size()) + " values";
            break;
        }
        text += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    }
    return text + "]";
}

std::string describe(Step s)
{
    std::string text = OpNames[s.op];
    text += "(";
    if (takesIndex(s.op))
        text += std::to_string(s.index) + (takesValue(s.op) ? ", " : "");
    if (takesValue(s.op))
        text += std::to_string(s.value);
    return text + ")";
}

// The cells of L, walking at most one past the model's length so that a chain that loops back
// or runs on shows as too long.
std::vector<const TCellule *> cellsOf(TListe L, std::int32_t expected)
{
    std::vector<const TCellule *> cells;
    for (; L != nullptr && static_cast<std::int32_t>(cells.size()) <= expected; L = L->Suivant)
        cells.push_back(L);
    return cells;
}

std::vector<std::int32_t> valuesOf(const std::vector<const TCellule *> &cells)
{
    std::vector<std::int32_t> values;
    for (const TCellule *c : cells)
        values.push_back(c->Valeur);
    return values;
}

// Releases the cells of L, each once even where the chain loops back.
void release(TListe &L, std::int32_t expected)
{
    std::unordered_set<const TCellule *> released;
    for (const TCellule *c : cellsOf(L, expected))
        if (released.insert(c).second)
            delete c;
    L = nullptr;
}

// What one run of a step on the real list gave.
struct Actual
{
    bool outOfMemory = false;
    const char *refusal = nullptr;
    char otherMessage[64] = {}; // an exception that is no refusal of the module
    std::int32_t value = 0;
    int allocations = 0;
    int releases = 0;
};

// Runs s on L with the failAt-th allocation failing. Nothing here allocates while the watch is
// on, except the operation itself.
Actual runOnList(TListe &L, Step s, int failAt)
{
    Actual a;
    Watching w(failAt);
    try {
        switch (s.op) {
        case OpLongueur:
            a.value = Longueur(L);
            break;
        case OpAcces:
            a.value = Acces(L, s.index);
            break;
        case OpInserer:
            Inserer(L, s.index, s.value);
            break;
        case OpSupprimer:
            Supprimer(L, s.index);
            break;
        case OpPosition:
            a.value = Position(L, s.value);
            break;
        case OpModifier:
            Modifier(L, s.value);
            break;
        }
    } catch (const std::bad_alloc &) {
        a.outOfMemory = true;
    } catch (const Exception &e) {
        if (typeid(e) == typeid(Exception) && e.Message() == ListModel::Vide)
            a.refusal = ListModel::Vide;
        else if (typeid(e) == typeid(Exception) && e.Message() == ListModel::HorsLimite)
            a.refusal = ListModel::HorsLimite;
        else
            std::snprintf(a.otherMessage, sizeof a.otherMessage, "%s \"%s\"", typeid(e).name(),
                          e.Message().c_str());
    } catch (const std::exception &e) {
        std::snprintf(a.otherMessage, sizeof a.otherMessage, "%s", typeid(e).name());
    }
    w.stop();
    a.allocations = w.allocations();
    a.releases = w.releases();
    return a;
}

ListModel::Outcome runOnModel(ListModel &model, Step s)
{
    switch (s.op) {
    case OpLongueur:
        return model.longueur();
    case OpAcces:
        return model.acces(s.index);
    case OpInserer:
        return model.inserer(s.index, s.value);
    case OpSupprimer:
        return model.supprimer(s.index);
    case OpPosition:
        return model.position(s.value);
    case OpModifier:
        return model.modifier(s.value);
    }
    return {};
}

// The cells a successful step allocates and releases.
std::array<int, 2> cellTraffic(Op op)
{
    switch (op) {
    case OpInserer:
        return {1, 0};
    case OpSupprimer:
        return {0, 1};
    case OpModifier:
        return {1, 1};
    default:
        return {0, 0};
    }
}

// What the steps of a run came to, operation by operation: [op][0] went through, [op][1] "La
// liste est vide", [op][2] "Indice hors limite"; for Position, [1] is "not found".
using Tally = std::array<std::array<long, 3>, OpCount>;

class Run
{
public:
    explicit Run(Tally &tally) : tally(tally) {}
    ~Run() { release(L, model.size()); }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    // Returns the number of steps checked.
    long input(const std::uint8_t *data, std::size_t size)
    {
        Decoder decoder(data, size);
        long checked = 0;
        while (!decoder.done()) {
            const Step s = decoder.next(model.size());
            if (s.op == OpInserer && s.index >= 0 && s.index <= model.size() &&
                model.size() >= MaxLength)
                continue;
            step(s);
            ++checked;
        }
        return checked;
    }

private:
    // Leaves the list where it is, since it may no longer be a list.
    [[noreturn]] void fail(Step s, const std::vector<std::int32_t> &before, const std::string &what)
    {
        L = nullptr;
        throw Divergence("step " + std::to_string(stepNumber) + ", " + describe(s) + " on " +
                         describe(before) + ": " + what);
    }

    void step(Step s)
    {
        ++stepNumber;
        const std::vector<std::int32_t> before = model.values();
        const std::int32_t lengthBefore = model.size();
        const auto cellsBefore = cellsOf(L, lengthBefore);
        const ListModel::Outcome expected = runOnModel(model, s);

        Actual actual;
        for (int failAt = 1;; ++failAt) {
            if (failAt > MaxAllocations)
                fail(s, before,
                     "still short of memory after " + std::to_string(MaxAllocations) +
                         " allocations");
            actual = runOnList(L, s, failAt);
            if (!actual.outOfMemory)
                break;
            if (cellsOf(L, lengthBefore) != cellsBefore || valuesOf(cellsBefore) != before)
                fail(s, before,
                     "allocation " + std::to_string(failAt) + " failed and the list changed");
            if (actual.allocations != actual.releases)
                fail(s, before,
                     "allocation " + std::to_string(failAt) + " failed and " +
                         std::to_string(actual.allocations - actual.releases) + " leaked");
        }
        compare(s, before, cellsBefore, expected, actual);
    }

    void compare(Step s, const std::vector<std::int32_t> &before,
                 const std::vector<const TCellule *> &cellsBefore,
                 const ListModel::Outcome &expected, const Actual &actual)
    {
        auto said = [](const char *refusal) {
            return refusal == nullptr ? std::string("no refusal")
                                      : std::string(1, '"').append(refusal).append(1, '"');
        };
        if (actual.otherMessage[0] != '\0')
            fail(s, before, std::string("raised ") + actual.otherMessage);
        if (actual.refusal != expected.refusal)
            fail(s, before, "expected " + said(expected.refusal) + ", got " + said(actual.refusal));

        const auto cells = cellsOf(L, model.size());
        if (valuesOf(cells) != model.values())
            fail(s, before,
                 "expected " + describe(model.values()) + ", got " + describe(valuesOf(cells)));

        if (expected.refusal != nullptr) {
            if (cells != cellsBefore)
                fail(s, before, "refused, but the cells were relinked or replaced");
            if (actual.allocations != actual.releases)
                fail(s, before,
                     "refused, and " + std::to_string(actual.allocations - actual.releases) +
                         " allocations were not released");
            ++tally[s.op][expected.refusal == ListModel::Vide ? 1 : 2];
            return;
        }

        const auto traffic = cellTraffic(s.op);
        if (actual.allocations != traffic[0] || actual.releases != traffic[1])
            fail(s, before,
                 "expected " + std::to_string(traffic[0]) + " allocations and " +
                     std::to_string(traffic[1]) + " releases, got " +
                     std::to_string(actual.allocations) + " and " +
                     std::to_string(actual.releases));

        if ((s.op == OpLongueur || s.op == OpAcces || s.op == OpPosition) &&
            actual.value != expected.value)
            fail(s, before,
                 "expected " + std::to_string(expected.value) + ", got " +
                     std::to_string(actual.value));
        ++tally[s.op][s.op == OpPosition && expected.value < 0 ? 1 : 0];
    }

    Tally &tally;
    ListModel model;
    TListe L = nullptr;
    long stepNumber = 0;
};

} // namespace

#ifdef LISTES_LIBFUZZER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Tally tally;
    try {
        Run(tally).input(data, size);
    } catch (const Divergence &d) {
        std::fprintf(stderr, "fuzz_chaines: %s\n", d.what());
        std::abort();
    }
    return 0;
}

#else

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

// The inverse of Decoder, always in the four-byte forms.
void encode(std::vector<std::uint8_t> &out, Step s)
{
    auto word = [&](std::int32_t w) {
        out.push_back(0xFF);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(w) >> shift));
    };
    out.push_back(s.op);
    if (takesIndex(s.op))
        word(s.index);
    if (takesValue(s.op))
        word(s.value);
}

std::vector<std::uint8_t> readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hand-made inputs that reach every operation, every refusal and the edges that matter; the
// committed corpus starts from them, and fuzzing adds what it finds.
void writeSeeds(const fs::path &dir)
{
    constexpr std::int32_t Min = INT32_MIN, Max = INT32_MAX;
    const Step L{OpLongueur};
    auto A = [](std::int32_t i) { return Step{OpAcces, i, 0}; };
    auto I = [](std::int32_t i, std::int32_t x) { return Step{OpInserer, i, x}; };
    auto S = [](std::int32_t i) { return Step{OpSupprimer, i, 0}; };
    auto P = [](std::int32_t x) { return Step{OpPosition, 0, x}; };
    auto M = [](std::int32_t x) { return Step{OpModifier, 0, x}; };
    const std::vector<std::pair<const char *, std::vector<Step>>> seeds = {
        {"empty-list", {L, A(0), A(-1), A(Min), S(0), S(-1), P(5), M(5), I(1, 9), I(-1, 9), L}},
        {"insert-head-middle-tail", {I(0, 1), I(1, 3), I(1, 2), I(3, 4), I(0, 0), L, A(0), A(4)}},
        {"insert-past-end", {I(0, 1), I(0, 2), I(0, 3), I(3, 4), I(5, 5), I(Max, 5), I(Min, 5)}},
        {"access-bounds", {I(0, 7), I(1, 8), A(-1), A(0), A(1), A(2), A(Max), A(Min)}},
        {"delete-to-empty", {I(0, 1), I(1, 2), I(2, 3), S(1), S(1), S(1), S(0), S(0), L}},
        {"delete-bounds", {I(0, 1), I(1, 2), S(2), S(-1), S(Max), S(Min), S(0), L}},
        {"position-last",
         {I(0, 5), I(1, 3), I(2, 5), P(5), P(3), P(4), I(3, 5), I(4, 5), P(5), P(Min)}},
        {"modify-last-match", {I(0, 1), I(1, 5), I(2, 2), I(3, 5), M(5), M(5), M(25), M(2)}},
        {"modify-refused", {M(5), I(0, 1), I(1, 2), I(2, 3), M(5), M(-1), I(0, 25), M(5)}},
        {"modify-wraps",
         {I(0, -3), I(1, 65536), I(2, 46341), I(3, Min), I(4, Max), I(5, 1), I(6, 0), M(-3),
          M(65536), M(46341), M(Min), M(Max), M(1), M(0)}},
        {"modify-head-only-cell", {I(0, 4), M(4), M(16), S(0), I(0, 2), I(1, 9), M(2)}},
        {"extremes", {I(0, Min), I(1, Max), P(Min), P(Max), A(1), M(Max), P(1), S(0), S(0)}},
        {"button-actions",
         {I(0, 1), I(1, 2), I(2, 3), I(3, 4), I(4, 5), I(5, 6), I(6, 7), I(7, 8), I(8, 9), I(9, 10),
          I(10, 11), S(6), A(4), M(5), I(5, 746), P(746), S(6), L}},
    };
    fs::create_directories(dir);
    for (const auto &[name, steps] : seeds) {
        std::vector<std::uint8_t> bytes;
        for (const Step &s : steps)
            encode(bytes, s);
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
}

struct Totals
{
    long inputs = 0;
    long steps = 0;
    long divergences = 0;
    Tally tally = {};
};

void replay(Totals &totals, const std::string &name, const std::vector<std::uint8_t> &bytes)
{
    ++totals.inputs;
    try {
        totals.steps += Run(totals.tally).input(bytes.data(), bytes.size());
    } catch (const Divergence &d) {
        ++totals.divergences;
        std::fprintf(stderr, "FAIL %s: %s\n", name.c_str(), d.what());
    }
}

// Every operation, every refusal each can give, and Position both finding and missing.
bool coversEverything(const Tally &t)
{
    auto all = [&](Op op, std::initializer_list<int> outcomes) {
        for (int o : outcomes)
            if (t[op][o] == 0)
                return false;
        return true;
    };
    return all(OpLongueur, {0}) && all(OpAcces, {0, 1, 2}) && all(OpInserer, {0, 2}) &&
           all(OpSupprimer, {0, 1, 2}) && all(OpPosition, {0, 1}) && all(OpModifier, {0, 1, 2});
}

void printTally(const Tally &t)
{
    std::printf("%-10s %10s %10s %10s   (Position: vide = not found)\n", "", "through", "vide",
                "hors lim.");
    for (int op = 0; op < OpCount; ++op)
        std::printf("%-10s %10ld %10ld %10ld\n", OpNames[op], t[op][0], t[op][1], t[op][2]);
}

} // namespace

int main(int argc, char *argv[])
{
    unsigned seed = 1;
    long randomInputs = 2000;
    std::vector<fs::path> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-seed=", 0) == 0) {
            seed = static_cast<unsigned>(std::stoul(arg.substr(6)));
        } else if (arg.rfind("-inputs=", 0) == 0) {
            randomInputs = std::stol(arg.substr(8));
        } else if (arg.rfind("-write-seeds=", 0) == 0) {
            writeSeeds(arg.substr(13));
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: %s [-seed=N] [-inputs=N] [-write-seeds=DIR] CORPUS...\n",
                         argv[0]);
            return 2;
        } else {
            corpus.emplace_back(arg);
        }
    }

    Totals fromCorpus;
    for (const fs::path &path : corpus) {
        std::vector<fs::path> files;
        if (!fs::exists(path)) {
            std::fprintf(stderr, "FAIL %s: no such file or folder\n", path.string().c_str());
            return 1;
        }
        if (fs::is_directory(path)) {
            for (const auto &entry : fs::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
        if (files.empty()) {
            std::fprintf(stderr, "FAIL %s: no input there\n", path.string().c_str());
            return 1;
        }
        for (const fs::path &file : files)
            replay(fromCorpus, file.filename().string(), readFile(file));
    }
    if (!corpus.empty()) {
        printTally(fromCorpus.tally);
        if (!coversEverything(fromCorpus.tally)) {
            std::fprintf(stderr, "FAIL the corpus leaves an operation or a refusal out\n");
            ++fromCorpus.divergences;
        }
    }

    Totals random;
    std::mt19937 generator(seed);
    std::uniform_int_distribution<std::size_t> length(1, 2048);
    std::uniform_int_distribution<int> byte(0, 255);
    for (long n = 0; n < randomInputs; ++n) {
        std::vector<std::uint8_t> bytes(length(generator));
        for (auto &b : bytes)
            b = static_cast<std::uint8_t>(byte(generator));
        replay(random, "random input " + std::to_string(n) + " of seed " + std::to_string(seed),
               bytes);
    }

    const long failures = fromCorpus.divergences + random.divergences;
    std::printf("%ld corpus inputs, %ld random inputs (seed %u): %ld operations checked, %ld "
                "divergences\n",
                fromCorpus.inputs, random.inputs, seed, fromCorpus.steps + random.steps, failures);
    return failures == 0 ? 0 : 1;
}

#endif
