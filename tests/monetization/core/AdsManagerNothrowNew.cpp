// This test program replaces the global allocation functions to count allocations
// (AllocationCounter.cpp), but only their throwing forms. The standard library's temporary
// buffers (std::stable_partition in the ads simulation) use the nothrow form, whose memory then
// reaches the replaced delete; route the nothrow forms through the same replacement so the two
// always pair up.

#include <new>

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete[](p); }
