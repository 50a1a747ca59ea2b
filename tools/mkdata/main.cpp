// velmora-mkdata DIR: writes the demo's default data set into DIR.
#include <cstdio>
#include <cstring>
#include <string>

#include "mkdata/data_set.h"

int main(int argc, char** argv)
{
    // Any argument count other than one prints the usage on stderr and exits with 2. A lone --help
    // prints it on stdout and exits with 0.
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::string names;
        // The list is joined with ", " from kDataSetFiles, so the help also names the optional
        // large overlays.
        for (const char* name : kDataSetFiles)
            names += std::string(names.empty() ? "" : ", ") + name;
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: velmora-mkdata DIR\n"
                     "Writes %s into DIR;\nthe same bytes on every run.\n",
                     names.c_str());
        return argc == 2 ? 0 : 2;
    }
    // WriteDataSet returns an empty string on success; any other text is the reason it failed, and
    // the exit code is 1.
    if (const std::string error = WriteDataSet(argv[1]); !error.empty()) {
        std::fprintf(stderr, "velmora-mkdata: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
