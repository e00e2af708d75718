// The byte-count probe (LeerBytesCabecera): 0 without an envelope, a clear
// "Damaged header" naming the header line when the field has no end, the
// conversion of the cut field otherwise.
//
// Input: the text.
#include <cstdint>
#include <string>

#include "fuzz_support.hpp"
#include "tarvinel/codec.hpp"
#include "text_model.hpp"

using namespace tarvinel;
using namespace tarvinel::fuzz;

namespace {

// The three results the harness can predict: a value (0 when no header exists), a damaged-header
// data error, or a conversion error.
enum class Outcome { Value, Damaged, NotANumber };

struct Expected {
    Outcome outcome = Outcome::Value;
    std::int32_t value = 0;
};

// The prediction follows the model's order of checks. With no header the probe gives 0. With a
// header but no cut, the byte-count field never ends, so the header is damaged. Otherwise StrToInt
// converts the cut field, and its EConvertError becomes NotANumber.
Expected expectedFor(const ModelEnvelope& env) {
    if (!env.header) return {Outcome::Value, 0};
    if (!env.cut) return {Outcome::Damaged, 0};
    try {
        return {Outcome::Value, StrToInt(env.byteCountField)};
    } catch (const EConvertError&) {
        return {Outcome::NotANumber, 0};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ModelEnvelope env = modelEnvelope(splitLines(text));
    const Expected expected = expectedFor(env);

    MemFile file(text);
    try {
        // Returning here at all means a value was read, so the prediction must have been Value.
        const std::int32_t count = LeerBytesCabecera(file.path());
        FUZZ_REQUIRE(expected.outcome == Outcome::Value, "a byte count from a header that has none");
        FUZZ_REQUIRE(count == expected.value, "wrong byte count");
    } catch (const EDataError& e) {
        FUZZ_REQUIRE(expected.outcome == Outcome::Damaged, std::string("unexpected data error: ") + e.what());
        FUZZ_REQUIRE(e.line() == static_cast<std::int64_t>(*env.header + 1), "damaged header: wrong line");
        FUZZ_REQUIRE(std::string(e.what()).find("Damaged header") != std::string::npos,
                     "damaged header: unclear message");
    } catch (const EConvertError& e) {
        FUZZ_REQUIRE(expected.outcome == Outcome::NotANumber, std::string("unexpected conversion error: ") + e.what());
        // Both sides go through asCString, so a field holding a NUL byte is compared only up to
        // that byte.
        FUZZ_REQUIRE(std::string(e.what()) == asCString("'" + env.byteCountField + "' is not a valid integer value"),
                     "conversion error does not quote the field");
    }
    return 0;
}
