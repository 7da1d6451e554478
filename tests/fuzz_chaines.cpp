// Differential check of the list module: bytes decode into a run of the six operations, each
// applied to a TListe and to ListModel; after every step the two must agree on the result, the
// refusal message and the contents. Every step also makes its 1st, 2nd, ... allocation fail in
// turn until it gets through, and each failure must leave the list as it was, with nothing
// leaked.
//
// Built with LISTES_LIBFUZZER, this is a libFuzzer target, and takes libFuzzer's options.
// Otherwise it replays the files it is given, and the files of the folders it is given, each as
// one input:
//   fuzz_chaines CORPUS...

#include "AllocationWatch.h"
#include "Chaine.h"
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

std::vector<std::int32_t> valuesOf(const std::vector<const TCellule *> &cells)
{
    std::vector<std::int32_t> values;
    for (const TCellule *c : cells)
        values.push_back(c->Valeur);
    return values;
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

class Run
{
public:
    Run() = default;
    ~Run() { liberer(L, model.values().size()); }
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
        const auto cellsBefore = cellules(L, before.size());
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
            if (cellules(L, before.size()) != cellsBefore || valuesOf(cellsBefore) != before)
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

        const auto cells = cellules(L, model.values().size());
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
    }

    ListModel model;
    TListe L = nullptr;
    long stepNumber = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        Run().input(data, size);
    } catch (const Divergence &d) {
        std::fprintf(stderr, "fuzz_chaines: %s\n", d.what());
        std::abort();
    }
    return 0;
}

#ifndef LISTES_LIBFUZZER

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

int main(int argc, char *argv[])
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (fs::is_directory(argv[i], error)) {
            for (const auto &entry : fs::directory_iterator(argv[i]))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(argv[i], error)) {
            files.emplace_back(argv[i]);
        } else {
            std::fprintf(stderr, "fuzz_chaines: no input at %s\n", argv[i]);
            return 1;
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS...   (files, or folders of them)\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());
    long steps = 0;
    int failed = 0;
    for (const fs::path &file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        try {
            steps += Run().input(bytes.data(), bytes.size());
        } catch (const Divergence &d) {
            std::fprintf(stderr, "FAIL %s: %s\n", file.string().c_str(), d.what());
            ++failed;
        }
    }
    std::printf("%zu inputs replayed, %ld operations checked, %d diverged\n", files.size(), steps,
                failed);
    return failed == 0 ? 0 : 1;
}

#endif
