// Our check of the music module on any bytes, ahead of the player library.
#include <cstddef>
#include <cstdint>

#include "platform/media/module_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint64_t declared = XmDeclaredBytes(data, size);
    // Only a whole header gets a size, and no module is smaller than one.
    if (declared != 0 && (!IsXmHeader(data, size) || declared < kXmHeaderMinBytes))
        __builtin_trap();
    return 0;
}
