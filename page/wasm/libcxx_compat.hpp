// What the core uses of C++20's library that emscripten's older libc++
// lacks, given to every unit of the page's build so that the core's
// sources compile as they are.
#pragma once

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
// As the standard's: an array whose elements are default-initialised, so
// that a buffer about to be written is not zeroed first.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
}  // namespace std
#endif
