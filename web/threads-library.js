// The threaded program's idea of the machine's threads: the ones the page
// chose (velmoraThreads), not every core the browser reports, so the
// remaster's pool never asks for a thread the instance has no worker for.
mergeInto(LibraryManager.library, {
    emscripten_num_logical_cores: function() {
        return Math.max(1, Module['velmoraThreads'] | 0);
    },
});

// The page's main thread waits on the pool only while the workers finish a
// picture's share; said once per run, the warning would be noise.
mergeInto(LibraryManager.library, {
    emscripten_check_blocking_allowed: function() {},
});
