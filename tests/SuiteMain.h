#pragma once

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

// Qt Test runs each suite under a watchdog thread that it starts detached: when qExec returns,
// that thread may still be ending, and a process that ends first leaves its thread storage
// behind, which memcheck reports as lost. The suites run under memcheck end through here.

// Returns once the process has no thread but the caller, or after limit.
inline void awaitOtherThreadsEnded(std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto threads = [] {
        std::error_code error;
        std::ptrdiff_t count = 0;
        for (std::filesystem::directory_iterator it("/proc/self/task", error), end;
             !error && it != end; it.increment(error))
            ++count;
        return error ? 1 : count;
    };
    while (threads() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs Suite as QTEST_GUILESS_MAIN does, then waits for Qt Test's threads to end.
template <class Suite> int runGuilessSuite(int argc, char *argv[])
{
    int result = 0;
    {
        QCoreApplication application(argc, argv);
        Suite suite;
        result = QTest::qExec(&suite, argc, argv);
    }
    awaitOtherThreadsEnded();
    return result;
}
