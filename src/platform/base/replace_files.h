// Giving finished outputs their names. Each output is written to a hidden
// temporary beside its target and renamed over it; a set of outputs is
// replaced whole or not at all, and a failure never costs the user an older
// file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The directory a path's file lives in: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// The mode a new output file gets: 0666 less the umask.
unsigned NewOutputMode();

// "DIR/.NAME<tag>-XXXXXX" for mkstemp or mkdtemp beside target, NAME cut
// short so the whole name stays within the directory's name limit.
std::string TemporaryPatternBeside(const std::string& target, const std::string& tag);

// Whether the two names would write one file: the same directory entry once
// resolved, or the same existing file (a hard or symbolic link).
bool SameOutputFile(const std::string& a, const std::string& b);

struct Replacement {
    std::string temporary;
    std::string target;
};

struct ReplaceOutcome {
    bool ok = true;
    size_t failed = 0;   // the replacement that could not be made
    std::string reason;  // completes "cannot replace TARGET: "
};

// Checks every target first (absent or a regular file, in a writable
// directory), then renames each temporary over its target in order. A
// replaced file keeps its permissions; a new one gets 0666 less the umask.
// When a later rename fails, the targets already replaced get their old file
// back (kept meanwhile as a hidden hard link) or are removed if they are new.
// The temporaries not renamed stay the caller's.
ReplaceOutcome ReplaceAllOrNothing(const std::vector<Replacement>& files);
