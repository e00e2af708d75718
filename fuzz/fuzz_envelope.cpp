// Header and footer finding and field cutting (readEnvelope) against the
// model of the cutting rules; and the name taken from a header for an output
// path must be one bare, printable file name that shows as it is: nothing in
// it is escaped where it is shown (no blank but the space, nothing that draws
// nothing), and it neither hides nor ends in a blank or a dot.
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

bool isValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

void checkSafeOutputName(const std::string& headerName) {
    const auto name = outputNameFromHeader(headerName);
    if (!name) return;
    FUZZ_REQUIRE(!name->empty() && *name != "." && *name != "..", "unusable output name accepted");
    for (const char c : *name) {
        const auto b = static_cast<unsigned char>(c);
        FUZZ_REQUIRE(c != '/' && c != '\\', "output name keeps a path separator");
        FUZZ_REQUIRE(b >= 32 && b != 127, "output name keeps a control character");
    }
    FUZZ_REQUIRE(isValidUtf8(*name), "output name is not UTF-8");
    FUZZ_REQUIRE(visibleText(*name, name->size()) == *name, "output name keeps a character shown escaped");
    FUZZ_REQUIRE(name->front() != '.' && name->front() != '-', "output name is hidden or taken for an option");
    FUZZ_REQUIRE(name->back() != '.' && name->back() != ' ', "output name ends in a dot or a blank");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = splitLines(text);
    const ModelEnvelope expected = modelEnvelope(lines);

    MemFile file(text);
    const EnvelopeInfo info = readEnvelope(file.path());

    FUZZ_REQUIRE((info.status == EnvelopeStatus::Found) == expected.cut,
                 "envelope found differently from the cutting rules");
    checkSafeOutputName(std::string(text.substr(0, 300)));
    if (!expected.cut) {
        FUZZ_REQUIRE(!methodOf(info), "a method without an envelope");
        return 0;
    }
    FUZZ_REQUIRE(info.headerLine == static_cast<std::int64_t>(*expected.header + 1), "wrong header line");
    FUZZ_REQUIRE(info.name == expected.name, "wrong name field");
    FUZZ_REQUIRE(info.byteCountText == expected.byteCountField, "wrong byte count field");
    FUZZ_REQUIRE(info.widthChar == expected.widthChar, "wrong width character");
    const HeaderForm form = expected.form == 20   ? HeaderForm::V20
                            : expected.form == 12 ? HeaderForm::V12
                                                  : HeaderForm::Unknown;
    FUZZ_REQUIRE(info.form == form, "wrong header form");
    FUZZ_REQUIRE(info.footerMethod.has_value() == expected.footer.has_value(), "footer found differently");
    if (expected.footer) {
        FUZZ_REQUIRE(*info.footerMethod == expected.method, "wrong method field");
        FUZZ_REQUIRE(info.footerLine == static_cast<std::int64_t>(*expected.footer + 1), "wrong footer line");
    }
    checkSafeOutputName(info.name);

    const auto method = methodOf(info);
    FUZZ_REQUIRE(info.method == method, "the envelope's method is not methodOf's");
    if (expected.method == "Tarvinel 2.0")
        FUZZ_REQUIRE(method == Method::V20, "footer 2.0 not followed");
    else if (expected.method == "Tarvinel 1.2")
        FUZZ_REQUIRE(method == Method::V12, "footer 1.2 not followed");
    else if (form == HeaderForm::Unknown)
        FUZZ_REQUIRE(!method, "a method from nothing");
    return 0;
}
