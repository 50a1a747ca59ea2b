/*
 * Finds the executable's folder on Windows from the module file name, doubling the buffer until
 * the name fits.
 */
#include "platform/base/program_location.h"

#include <windows.h>

#include <vector>

std::filesystem::path ProgramDirectory()
{
    // Long paths exceed MAX_PATH: grow until the name fits.
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer size means the name was cut short.
        if (length < name.size())
            return std::filesystem::path(std::wstring(name.data(), length)).parent_path();
        name.resize(name.size() * 2);
    }
}
