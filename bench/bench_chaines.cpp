// Each list operation on lists of 16, 1,024 and 65,536 cells, ours beside the std::forward_list
// reference, at the far end of the list where the walks are longest. Prints the usual table,
// then one line an operation and size: CPU time per operation and per cell walked, and the ratio
// of ours to the reference. Those come from the fastest of the repetitions: on a shared machine
// other work only ever adds time, on the other core as much as on this one. Exits with 1 when
// ours is slower than the reference by more than the tolerance (-tolerance=PERCENT, 10 by
// default).

#include "Chaines.h"
#include "Reference.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Cell i holds i + 2, but the last holds 1: Position and Modifier of 1 go to the far end, and
// Modifier(1) puts back the same value, so that the list stays as it is from one iteration to
// the next.
std::int32_t valeurAt(std::int32_t i, std::int32_t n)
{
    return i == n - 1 ? 1 : i + 2;
}

class Ours
{
public:
    explicit Ours(std::int32_t n)
    {
        for (std::int32_t i = n - 1; i >= 0; --i)
            L = new TCellule{valeurAt(i, n), L};
    }
    ~Ours()
    {
        while (L != nullptr)
            delete std::exchange(L, L->Suivant);
    }
    Ours(const Ours &) = delete;
    Ours &operator=(const Ours &) = delete;

    std::int32_t longueur() { return Longueur(L); }
    std::int32_t acces(std::int32_t i) { return Acces(L, i); }
    void inserer(std::int32_t i, std::int32_t x) { Inserer(L, i, x); }
    void supprimer(std::int32_t i) { Supprimer(L, i); }
    std::int32_t position(std::int32_t x) { return Position(L, x); }
    void modifier(std::int32_t x) { Modifier(L, x); }

private:
    TListe L = nullptr;
};

class Ref
{
public:
    explicit Ref(std::int32_t n)
    {
        for (std::int32_t i = n - 1; i >= 0; --i)
            L.push_front(valeurAt(i, n));
    }

    std::int32_t longueur() { return Reference::Longueur(L); }
    std::int32_t acces(std::int32_t i) { return Reference::Acces(L, i); }
    void inserer(std::int32_t i, std::int32_t x) { Reference::Inserer(L, i, x); }
    void supprimer(std::int32_t i) { Reference::Supprimer(L, i); }
    std::int32_t position(std::int32_t x) { return Reference::Position(L, x); }
    void modifier(std::int32_t x) { Reference::Modifier(L, x); }

private:
    Reference::Liste L;
};

// The cells an operation steps on: the walk for the length and then the walk to the place.
void cellsWalked(benchmark::State &state, std::int64_t cells)
{
    state.counters["per_cell"] = benchmark::Counter(static_cast<double>(cells),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["cells"] = static_cast<double>(cells);
}

template <class List> void longueur(benchmark::State &state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    List list(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.longueur());
    cellsWalked(state, n);
}

template <class List> void acces(benchmark::State &state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    List list(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.acces(n - 1));
    cellsWalked(state, 2 * n - 1);
}

// Inserer at the end then Supprimer of that cell, so that the list keeps its length.
template <class List> void insererSupprimer(benchmark::State &state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    List list(n);
    for (auto _ : state) {
        list.inserer(n, 746);
        list.supprimer(n);
        benchmark::ClobberMemory();
    }
    cellsWalked(state, (2 * n - 1) + (2 * n));
}

template <class List> void position(benchmark::State &state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    List list(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.position(1));
    cellsWalked(state, n);
}

template <class List> void modifier(benchmark::State &state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    List list(n);
    for (auto _ : state) {
        list.modifier(1);
        benchmark::ClobberMemory();
    }
    cellsWalked(state, 4 * n - 4);
}

using Benchmark = void (*)(benchmark::State &);
struct Operation
{
    const char *name;
    Benchmark ours;
    Benchmark reference;
};
const Operation Operations[] = {
    {"Longueur", longueur<Ours>, longueur<Ref>},
    {"Acces", acces<Ours>, acces<Ref>},
    {"Inserer+Supprimer", insererSupprimer<Ours>, insererSupprimer<Ref>},
    {"Position", position<Ours>, position<Ref>},
    {"Modifier", modifier<Ours>, modifier<Ref>},
};
const char *const Ours_ = "ours";
const char *const Ref_ = "forward_list";

// The usual console table, and a comparison of the fastest repetitions (or of the single runs)
// at the end.
class Comparison : public benchmark::ConsoleReporter
{
public:
    explicit Comparison(double tolerance) : tolerance(tolerance) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min") ||
                (run.run_type == Run::RT_Iteration && run.repetitions > 1))
                continue;
            // function_name is "Operation/side"; args is the size.
            const std::string &name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            Figures &f = figures[{name.substr(0, slash), std::stol(run.run_name.args)}];
            const double ns = run.GetAdjustedCPUTime();
            (name.substr(slash + 1) == Ours_ ? f.ours : f.reference) = ns;
            f.cells = run.counters.at("cells").value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-18s %7s %12s %12s %10s %10s %9s\n", "operation", "cells", "ours ns/op",
                    "ref ns/op", "ours ns/c", "ref ns/c", "ours/ref");
        for (const Operation &op : Operations)
            for (const auto &[key, f] : figures) {
                if (key.first != op.name || f.ours == 0 || f.reference == 0)
                    continue;
                const double ratio = f.ours / f.reference;
                std::printf("%-18s %7ld %12.1f %12.1f %10.3f %10.3f %9.3f%s\n", op.name, key.second,
                            f.ours, f.reference, f.ours / f.cells, f.reference / f.cells, ratio,
                            ratio > 1 + tolerance / 100 ? "  SLOWER" : "");
                slower = slower || ratio > 1 + tolerance / 100;
            }
    }

    bool slower = false;

private:
    struct Figures
    {
        double ours = 0, reference = 0, cells = 1;
    };
    double tolerance;
    std::map<std::pair<std::string, long>, Figures> figures;
};

} // namespace

int main(int argc, char *argv[])
{
    double tolerance = 10;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "-tolerance=", 11) == 0)
            tolerance = std::stod(argv[i] + 11);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    for (const Operation &op : Operations) {
        const std::pair<const char *, Benchmark> sides[] = {{Ours_, op.ours}, {Ref_, op.reference}};
        for (const auto &[side, function] : sides)
            benchmark::RegisterBenchmark((std::string(op.name) + "/" + side).c_str(), function)
                ->Arg(16)
                ->Arg(1024)
                ->Arg(65536)
                ->ComputeStatistics("min", [](const std::vector<double> &v) {
                    return *std::min_element(v.begin(), v.end());
                });
    }

    Comparison reporter(tolerance);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.slower ? 1 : 0;
}
