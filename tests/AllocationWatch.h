#pragma once

// A test executable that links AllocationWatch.cpp sends every allocation through operator new
// here, so that a test can count a list's cells as they come and go and make the nth allocation
// fail. Only the thread that armed the watch is counted.
struct AllocationWatch
{
    bool armed = false;
    int allocations = 0;
    int releases = 0;
    int failAt = 0; // 0: none fails
};
extern thread_local AllocationWatch watch;

// Counts allocations and releases for its lifetime; failAt makes that allocation throw
// std::bad_alloc. A refusal allocates its message too, so a refused operation shows as many of
// each.
class Watching
{
public:
    explicit Watching(int failAt = 0) { watch = {true, 0, 0, failAt}; }
    ~Watching() { stop(); }
    Watching(const Watching &) = delete;
    Watching &operator=(const Watching &) = delete;
    void stop() { watch.armed = false; }
    int allocations() const { return watch.allocations; }
    int releases() const { return watch.releases; }
};
