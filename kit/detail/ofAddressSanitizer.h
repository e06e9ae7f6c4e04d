// KIT_ADDRESS_SANITIZER is defined where the code is built with
// AddressSanitizer: GCC says so with __SANITIZE_ADDRESS__, Clang through
// __has_feature. For what behaves otherwise under its allocator and leak check.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KIT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_ADDRESS_SANITIZER 1
#endif
#endif
