// A fixed set of worker threads that run numbered tasks. The caller's thread
// works too, so a pool of one thread starts none. Tasks are handed out in
// order from one counter; which thread runs which task is left to chance,
// so a task's result must depend on its number alone. Built on std::thread
// only, so a web build with wasm threads gets the same pool; a web build
// without them has the caller's thread alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ThreadPool {
public:
    // threads >= 1, the caller's included. When the system refuses a thread,
    // the pool goes on with those it has.
    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The threads working on a Run, the caller's included.
    int Threads() const { return static_cast<int>(workers.size()) + 1; }

    // Calls task(n, worker) for n = 0 to count - 1 and returns once all are
    // done; worker (0 to Threads() - 1) names the thread, for scratch of its
    // own. One Run at a time.
    void Run(int count, const std::function<void(int task, int worker)>& task);

    // The threads a machine has, at least 1 (1 in a web build without threads).
    static int MachineThreads();

private:
    void Work(int worker);
    void Drain(int worker);

    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable done;
    const std::function<void(int, int)>* job = nullptr;
    int jobCount = 0;
    std::atomic<int> nextTask{0};
    int busy = 0;              // workers still in the current Run
    uint64_t generation = 0;   // counts Runs, so a worker takes each once
    bool stopping = false;
};
