// The command-line parser on any arguments: the input is split at zero
// bytes into arguments. A refusal is one line; an accepted run has values
// in range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const ParsedCommandLine parsed = ParseCommandLine(args);
    switch (parsed.action) {
    case CommandLineAction::kError:
        if (parsed.error.empty() || parsed.error.find_first_of("\n\r") != std::string::npos)
            __builtin_trap();
        break;
    case CommandLineAction::kRun:
        if (parsed.options.scale < 1 || parsed.options.scale > kMaxWindowScale || parsed.options.exitAfter < -1 ||
            (parsed.options.window && parsed.options.headless))
            __builtin_trap();
        break;
    default:
        break;
    }
    return 0;
}
