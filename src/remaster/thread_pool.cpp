/*
 * Runs numbered tasks on worker threads and the caller's. Run publishes the task, its count and a
 * new generation under the lock, wakes the workers, and every thread then pulls numbers from one
 * shared counter in Drain. Each worker lowers busy when it runs out, and Run returns only at zero,
 * so the task outlives every call to it.
 */
#include "remaster/thread_pool.h"

#include <system_error>

ThreadPool::ThreadPool(int threads)
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without wasm threads: a thread there is refused by abort, not
    // by an exception, so the caller's thread does all the work.
    threads = 1;
#endif
    // Worker numbers start at 1, since 0 is the caller's thread, which drains alongside them in
    // Run.
    for (int worker = 1; worker < threads; ++worker) {
        try {
            workers.emplace_back([this, worker] { Work(worker); });
        } catch (const std::system_error&) {
            break;  // fewer threads, same pictures
        }
    }
}

ThreadPool::~ThreadPool()
{
    {
        const std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

int ThreadPool::MachineThreads()
{
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
#endif
}

void ThreadPool::Drain(int worker)
{
    for (;;) {
        // Each number goes to one thread alone; the counter may run past jobCount by one per
        // thread, which just ends that thread's loop.
        const int n = nextTask.fetch_add(1, std::memory_order_relaxed);
        if (n >= jobCount)
            return;
        (*job)(n, worker);
    }
}

void ThreadPool::Run(int count, const std::function<void(int task, int worker)>& task)
{
    if (count <= 0)
        return;
    if (workers.empty()) {
        for (int n = 0; n < count; ++n)
            task(n, 0);
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(lock);
        job = &task;
        jobCount = count;
        nextTask.store(0, std::memory_order_relaxed);
        // Every worker lowers busy once per Run, even one that finds no task left, so Run waits
        // for all of them.
        busy = static_cast<int>(workers.size());
        ++generation;
    }
    wake.notify_all();
    Drain(0);
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [this] { return busy == 0; });
    job = nullptr;
}

void ThreadPool::Work(int worker)
{
    // The generation last taken: a worker leaves its wait for work only when Run has raised it, so
    // it joins each Run once.
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [this, seen] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
        }
        Drain(worker);
        {
            const std::lock_guard<std::mutex> hold(lock);
            if (--busy == 0)
                done.notify_one();
        }
    }
}
