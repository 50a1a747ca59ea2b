/*
 * Keeps POSIX argv as owned strings, plus a null-terminated pointer array over them.
 */
#include "platform/base/program_arguments.h"

ProgramArguments::ProgramArguments(int argc, char** argv) : strings_(argv, argv + argc)
{
    for (std::string& value : strings_)
        pointers_.push_back(value.data());
    pointers_.push_back(nullptr);
}
