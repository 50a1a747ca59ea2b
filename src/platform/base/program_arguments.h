// The command line in UTF-8 and the standard streams set for it, whatever
// the system's code page: POSIX's argv as it is; on Windows the wide command
// line converted, the console's output read as UTF-8, and stdout and stderr
// in binary mode (lines end in \n alone, as everywhere).
#pragma once

#include <string>
#include <vector>

class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int Count() const { return static_cast<int>(strings_.size()); }
    char** Values() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};
