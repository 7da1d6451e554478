#pragma once

// A small check harness for the suites that must run where Qt Test is not, as Qt Test would
// run them: named cases, tables of rows with descriptive tags, and checks that report the
// file, the line, the row, and the actual and expected values.
//
//   const MyRow rows[] = {{"tag", ...}, ...};   // each row type has a `tag` member
//   void myCase() { forEachRow(rows, [](const MyRow &r) { COMPARE(f(r.input), r.output); }); }
//   int main(int argc, char *argv[]) { return runCases(argc, argv, {CASE(myCase), ...}); }
//
// A suite run with case names as arguments runs only those cases.

#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace check {

// Thrown by a failed check, after its report, to end the case or the row.
struct Failure
{
};

// What is being checked: the case, and the tag of its row inside a table.
struct Where
{
    std::string caseName;
    std::string row;
};
inline Where &where()
{
    static Where now;
    return now;
}

template <class T> std::string show(const T &value)
{
    if constexpr (std::is_convertible_v<const T &, std::string_view>) {
        return '"' + std::string(std::string_view(value)) + '"';
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        return std::to_string(static_cast<int>(value));
    } else {
        std::ostringstream text;
        text << value;
        return text.str();
    }
}

inline void report(const std::string &what)
{
    const Where &now = where();
    const std::string row = now.row.empty() ? "" : "(" + now.row + ")";
    std::printf("FAIL!  : %s%s %s\n", now.caseName.c_str(), row.c_str(), what.c_str());
}

[[noreturn]] inline void fail(const char *file, int line, const std::string &what)
{
    report(what + "\n   Loc: [" + file + "(" + std::to_string(line) + ")]");
    throw Failure();
}

template <class A, class E>
void compare(const A &actual, const E &expected, const char *actualText, const char *expectedText,
             const char *file, int line)
{
    if (actual == expected)
        return;
    fail(file, line,
         std::string("Compared values are not the same\n   Actual   (") + actualText +
             "): " + show(actual) + "\n   Expected (" + expectedText + "): " + show(expected));
}

// Runs check on each row of rows in turn, every row even after one fails; a failed row fails
// the case.
template <class Row, std::size_t N, class Check>
void forEachRow(const Row (&rows)[N], Check &&check)
{
    bool failed = false;
    for (const Row &row : rows) {
        where().row = row.tag;
        try {
            check(row);
        } catch (const Failure &) {
            failed = true;
        }
    }
    where().row.clear();
    if (failed)
        throw Failure();
}

struct Case
{
    Case(const char *name, std::function<void()> run) : name(name), run(std::move(run)) {}
    const char *name;
    std::function<void()> run;
};

// Runs the cases named in argv, or all when none is; 0 when every one that ran passed.
inline int runCases(int argc, char *argv[], std::initializer_list<Case> cases)
{
    int passed = 0;
    int failed = 0;
    for (const Case &c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], c.name) == 0;
        if (!wanted)
            continue;
        std::fflush(stdout);
        where() = {c.name, ""};
        bool ok = false;
        try {
            c.run();
            ok = true;
        } catch (const Failure &) {
        } catch (const std::exception &e) {
            report(std::string("threw ") + e.what());
        } catch (...) {
            report("threw something that is no std::exception");
        }
        if (ok)
            std::printf("PASS   : %s\n", c.name);
        ++(ok ? passed : failed);
    }
    std::printf("Totals: %d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

} // namespace check

using check::forEachRow;
using check::runCases;

#define CASE(name) check::Case(#name, name)

// Ends the case, or the row, when condition is false.
#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            check::fail(__FILE__, __LINE__, "'" #condition "' returned false");                    \
    } while (false)

// Ends the case, or the row, when actual differs from expected, showing both.
#define COMPARE(actual, expected)                                                                  \
    check::compare((actual), (expected), #actual, #expected, __FILE__, __LINE__)
