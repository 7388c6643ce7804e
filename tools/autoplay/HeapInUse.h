#pragma once
// The bytes the program holds on its heap now: what a long run watches to tell a leak from the
// memory a process keeps for later (the resident size only ever grows).

#include <cstddef>

namespace autoplay {

// The heap's bytes in use: the sanitizer's count under the address sanitizer, the C library's
// otherwise; 0 where neither can tell.
std::size_t heapInUse();

}  // namespace autoplay
