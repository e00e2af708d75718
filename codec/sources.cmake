# The codec's sources, listed rather than globbed so that the build says what
# it compiles and a stray file in the folder is never built by surprise;
# shared by its library (codec/) and the fuzzing build (fuzz/), which compiles
# them again with its own flags.
set(TARVINEL_CODEC_SOURCES
  src/atomic_output.cpp
  src/checksum_line.cpp
  src/convert.cpp
  src/data_lines.cpp
  src/decode_file.cpp
  src/decode_layout.cpp
  src/decoded_bytes.cpp
  src/decoder.cpp
  src/encoder.cpp
  src/ending_signals.cpp
  src/envelope.cpp
  src/errors.cpp
  src/footer_search.cpp
  src/folder_flushes.cpp
  src/gauge.cpp
  src/input_file.cpp
  src/line_reader.cpp
  src/names.cpp
  src/null_output.cpp
  src/opened_input.cpp
  src/os_error.cpp
  src/probes.cpp
  src/progress_reporter.cpp
  src/quoted_envelope.cpp
  src/recovery.cpp
  src/sha256.cpp
  src/special_output.cpp
  src/text_check.cpp
  src/unfinished_outputs.cpp
  src/unicode_text.cpp
  src/visible_text.cpp
  src/kernels/kernel_dispatch.cpp
  src/kernels/scalar/method12.cpp
  src/kernels/scalar/method20.cpp
  src/kernels/scalar/scalar_table.cpp
  src/kernels/avx2/avx2_table.cpp
  src/kernels/avx512/avx512_table.cpp)
list(TRANSFORM TARVINEL_CODEC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
