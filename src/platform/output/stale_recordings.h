// A recording's private folder beside its video is locked for as long as
// the recording lives, so a later recording can tell a folder left by a
// killed run (SIGKILL, a power cut: nothing could clean up) from one that
// another run is still writing.
#pragma once

#include <string>
#include <vector>

// Locks the folder for this process: a descriptor to close once the folder
// is gone, or -1 when it cannot be locked.
int LockRecordingFolder(const std::string& folder);

// Removes every folder beside `pattern`'s ("DIR/.NAME.recording-XXXXXX")
// whose name it matches, other than `own`, that no live recording holds
// locked. Returns the paths removed.
std::vector<std::string> RemoveStaleRecordingFolders(const std::string& pattern, const std::string& own);
