// velmora-mkdata DIR: writes the demo's default data set into DIR.
#include <cstdio>
#include <cstring>

#include "mkdata/data_set.h"

int main(int argc, char** argv)
{
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "usage: velmora-mkdata DIR\n"
                     "Writes a1.tga, a2.tga, a1-large.tga, a2-large.tga, floor.raw, floor.pal,\n"
                     "wall.raw, wall.pal and murmelin.xm into DIR; the same bytes on every run.\n");
        return argc == 2 ? 0 : 2;
    }
    if (const std::string error = WriteDataSet(argv[1]); !error.empty()) {
        std::fprintf(stderr, "velmora-mkdata: error: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
