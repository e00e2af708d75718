# The fuzz harnesses, shared by the libFuzzer build (fuzz/) and the corpus
# replay test (tests/). Each harness is fuzz/<name>.cpp with one
# LLVMFuzzerTestOneInput; its saved corpus is fuzz/corpus/<name>/.
set(TARVINEL_FUZZ_HARNESSES
  fuzz_line_reader
  fuzz_envelope
  fuzz_byte_count
  fuzz_decode
  fuzz_str_to_int
  fuzz_round_trip)
set(TARVINEL_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TARVINEL_FUZZ_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/fuzz_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_model.cpp)
