# cmake -DCORE=<the core's source folder> -DPUBLIC=<the public include folder>
#       -P core_includes.cmake
# Fails, naming each, when a source or header of the core, or its public
# header tarvinel/core.hpp, includes anything but the C++ standard library,
# the processor's intrinsics, the core's own headers and tarvinel/core.hpp:
# no POSIX header, no OpenSSL, nothing of the file layer. Whatever lies in
# the folder is checked, listed in the build or not.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE files ${CORE}/*.cpp ${CORE}/*.hpp)
list(APPEND files ${PUBLIC}/tarvinel/core.hpp)
# What the kernels include for their SSE2, AVX2 and AVX-512 paths and
# WebAssembly's 128-bit SIMD one.
set(intrinsics emmintrin.h immintrin.h wasm_simd128.h)
set(problems)
foreach(file IN LISTS files)
  file(RELATIVE_PATH shown ${CORE} ${file})
  get_filename_component(folder ${file} DIRECTORY)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(include IN LISTS includes)
    if(include MATCHES "<([^>]+)>")
      set(name ${CMAKE_MATCH_1})
      # The standard library's headers have plain names: <string>, <cstdint>.
      if(NOT name MATCHES "^[a-z0-9_]+$" AND NOT name IN_LIST intrinsics)
        list(APPEND problems "${shown}: <${name}>")
      endif()
    elseif(include MATCHES "\"([^\"]+)\"")
      set(name ${CMAKE_MATCH_1})
      if(NOT name STREQUAL "tarvinel/core.hpp" AND NOT EXISTS ${folder}/${name} AND NOT EXISTS ${CORE}/${name})
        list(APPEND problems "${shown}: \"${name}\"")
      endif()
    endif()
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " listed)
  message(FATAL_ERROR "the core includes what only the file layer may:\n  ${listed}")
endif()
