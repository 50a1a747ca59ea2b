#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include "remaster/thread_pool.h"

TEST(ThreadPool, RunsEveryTaskOnceOnEveryPoolSize)
{
    for (const int threads : {1, 2, 3, 8}) {
        ThreadPool pool(threads);
        EXPECT_EQ(pool.Threads(), threads);
        // Several runs in a row: a worker must take part in each exactly once.
        for (const int count : {0, 1, 7, 500}) {
            std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
            std::atomic<int> badWorker{0};
            pool.Run(count, [&](int task, int worker) {
                runs[static_cast<size_t>(task)].fetch_add(1);
                if (worker < 0 || worker >= threads)
                    badWorker.fetch_add(1);
            });
            for (int n = 0; n < count; ++n)
                EXPECT_EQ(runs[static_cast<size_t>(n)].load(), 1) << threads << " threads, task " << n;
            EXPECT_EQ(badWorker.load(), 0);
        }
    }
}

TEST(ThreadPool, SpreadsWorkOverItsThreads)
{
    ThreadPool pool(2);
    std::atomic<int> seen[2] = {0, 0};
    std::atomic<int> waiting{0};
    // Two tasks that each wait for the other: only two threads finish them.
    pool.Run(2, [&](int, int worker) {
        seen[worker].fetch_add(1);
        waiting.fetch_add(1);
        while (waiting.load() < 2) {
        }
    });
    EXPECT_EQ(seen[0].load(), 1);
    EXPECT_EQ(seen[1].load(), 1);
}
