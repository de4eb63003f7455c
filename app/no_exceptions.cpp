// The Windows program is built without exceptions (-fno-exceptions): its own
// code throws and catches nothing. The C++ runtime's failure paths would
// still throw: an allocation that cannot be met, a container asked for more
// than it can hold. Linking those drags in the unwinder, the exception
// classes and the verbose terminate handler with its name demangler, most of
// the executable. Here those paths end the process at once, as an uncaught
// exception would have.
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaceable allocation functions, over the C runtime's heap.
void* operator new(std::size_t size) {
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    std::abort();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// What libstdc++'s inline code calls where it would throw (its header
// bits/functexcept.h, the library's hook for -fno-exceptions). Should the
// program come to need another of them, the library's own definitions come
// back and the link fails on the duplicates, so none is missed silently.
namespace std {
[[noreturn]] void __throw_bad_alloc() { std::abort(); }
[[noreturn]] void __throw_bad_array_new_length() { std::abort(); }
[[noreturn]] void __throw_length_error(const char*) { std::abort(); }
}  // namespace std
