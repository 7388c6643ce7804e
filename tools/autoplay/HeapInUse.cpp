#include "HeapInUse.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLOWEN_HEAP_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLOWEN_HEAP_BY_SANITIZER 1
#endif

#if defined(QUILLOWEN_HEAP_BY_SANITIZER)
// The sanitizer runtime's own count (its header does not come with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace autoplay {

std::size_t heapInUse() {
#if defined(QUILLOWEN_HEAP_BY_SANITIZER)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

}  // namespace autoplay
