# The codec's sources, listed rather than globbed so that the build says what
# it compiles and a stray file in the folder is never built by surprise;
# shared by its libraries (codec/) and the fuzzing build (fuzz/), which
# compiles them again with its own flags. One list per layer: the core, in
# memory and standard C++ alone; the file layer on POSIX; libcrypto's SHA-256
# for the native programs.
set(TARVINEL_CORE_SOURCES
  src/core/checksum_line.cpp
  src/core/convert.cpp
  src/core/data_lines.cpp
  src/core/decode.cpp
  src/core/decode_layout.cpp
  src/core/decoded_bytes.cpp
  src/core/decoded_digest.cpp
  src/core/decoder.cpp
  src/core/encoder.cpp
  src/core/envelope.cpp
  src/core/envelope_reading.cpp
  src/core/errors.cpp
  src/core/file_parts.cpp
  src/core/footer_search.cpp
  src/core/gauge.cpp
  src/core/input_pass.cpp
  src/core/line_reader.cpp
  src/core/memory_bytes.cpp
  src/core/names.cpp
  src/core/null_output.cpp
  src/core/part_join.cpp
  src/core/part_lines.cpp
  src/core/probes.cpp
  src/core/progress_reporter.cpp
  src/core/quoted_envelope.cpp
  src/core/lenient_reading.cpp
  src/core/recovery.cpp
  src/core/repeated_texts.cpp
  src/core/slice_input.cpp
  src/core/threaded_sha256.cpp
  src/core/text_check.cpp
  src/core/text_places.cpp
  src/core/text_span.cpp
  src/core/unicode_text.cpp
  src/core/visible_text.cpp
  src/core/kernels/kernel_dispatch.cpp
  src/core/kernels/scalar/method12.cpp
  src/core/kernels/scalar/method20.cpp
  src/core/kernels/scalar/scalar_table.cpp)
# The x86 SIMD paths, which only an x86 build of the core compiles (the
# dispatch offers them only there).
set(TARVINEL_X86_KERNEL_SOURCES
  src/core/kernels/avx2/avx2_table.cpp
  src/core/kernels/avx512/avx512_table.cpp)
# WebAssembly's 128-bit SIMD path, which only the page's module built with
# SIMD compiles.
set(TARVINEL_WASM128_KERNEL_SOURCES
  src/core/kernels/wasm128/wasm128_table.cpp)
set(TARVINEL_FILES_SOURCES
  src/files/atomic_output.cpp
  src/files/ending_signals.cpp
  src/files/file_bytes.cpp
  src/files/file_runs.cpp
  src/files/held_bytes.cpp
  src/files/folder_flushes.cpp
  src/files/input_file.cpp
  src/files/mail_form.cpp
  src/files/mail_texts.cpp
  src/files/decoded_mail.cpp
  src/files/opened_input.cpp
  src/files/os_error.cpp
  src/files/part_files.cpp
  src/files/part_folder.cpp
  src/files/special_output.cpp
  src/files/unfinished_outputs.cpp)
set(TARVINEL_SHA256_SOURCES
  src/files/sha256_libcrypto.cpp)
# The file layer's sources are compiled with the mail reader's folder
# relative to the program's (see the top CMakeLists.txt).
set(TARVINEL_FILES_DEFINITIONS TARVINEL_MAIL_READER_FROM_PROGRAM="${TARVINEL_MAIL_READER_FROM_PROGRAM}")
foreach(list TARVINEL_CORE_SOURCES TARVINEL_X86_KERNEL_SOURCES TARVINEL_WASM128_KERNEL_SOURCES TARVINEL_FILES_SOURCES TARVINEL_SHA256_SOURCES)
  list(TRANSFORM ${list} PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
endforeach()
# The native programs' core: the portable sources and the x86 paths.
set(TARVINEL_PORTABLE_CORE_SOURCES ${TARVINEL_CORE_SOURCES})
list(APPEND TARVINEL_CORE_SOURCES ${TARVINEL_X86_KERNEL_SOURCES})
set(TARVINEL_CODEC_SOURCES ${TARVINEL_CORE_SOURCES} ${TARVINEL_FILES_SOURCES} ${TARVINEL_SHA256_SOURCES})
