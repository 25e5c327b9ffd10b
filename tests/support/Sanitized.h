// Whether the tests run under the address sanitizer, which brings an
// allocator of its own and reserves address space beyond any limit.
#pragma once

namespace stlprep::support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

}  // namespace stlprep::support
