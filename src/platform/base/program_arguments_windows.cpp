#include "platform/base/program_arguments.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/base/host_files.h"

ProgramArguments::ProgramArguments(int argc, char** argv)
{
    int count = 0;
    if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; i++)
            strings_.push_back(HostName(std::filesystem::path(wide[i])));
        LocalFree(wide);
    } else {
        strings_.assign(argv, argv + argc);
    }
    for (std::string& value : strings_)
        pointers_.push_back(value.data());
    pointers_.push_back(nullptr);
    // What we print is UTF-8; a console shows it so only when told.
    SetConsoleOutputCP(CP_UTF8);
    // Lines end as on every other system, so a redirected checksum list is
    // the same file everywhere.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}
