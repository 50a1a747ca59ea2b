// Test support: whether this build runs under AddressSanitizer, which
// reserves terabytes of address space, so no address-space limit can run it.
#pragma once

inline bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}
