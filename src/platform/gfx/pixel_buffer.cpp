#include "platform/gfx/pixel_buffer.h"

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define LUMO_HAVE_MMAP 1
#endif

namespace lumo::detail {

namespace {

// Below this the heap does well enough (and a page per small picture would waste more).
constexpr size_t kPagesFrom = 64 * 1024;

}  // namespace

void* AllocatePages(size_t bytes) {
#ifdef LUMO_HAVE_MMAP
    if (bytes >= kPagesFrom) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return p;
    }
#endif
    return ::operator new(bytes);
}

void FreePages(void* p, size_t bytes) {
    if (!p) return;
#ifdef LUMO_HAVE_MMAP
    if (bytes >= kPagesFrom) {
        munmap(p, bytes);
        return;
    }
#endif
    ::operator delete(p);
}

}  // namespace lumo::detail
