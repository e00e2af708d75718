// A core source that slipped: the check of the core's includes must name
// both of its faults and let the rest pass.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "atomic_output.hpp"
#include "reader.hpp"
#include "tarvinel/core.hpp"
