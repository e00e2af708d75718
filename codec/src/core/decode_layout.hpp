// What a decode goes by: the values the caller gave, the rest taken from the
// text's envelope by the rules DecodeOptions states, each checked once.
#pragma once

#include <cstdint>
#include <optional>

#include "envelope.hpp"
#include "progress_reporter.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

struct Layout {
    Method method = Method::V20;
    std::int32_t width = 0;  // method 2.0: groups of a full line; 0 for method 1.2
    std::int32_t byteCount = 0;
    // The method is the header form's guess, which the footer must confirm.
    bool confirmMethod = false;
};

// The options of one decode by `layout`, every value given.
DecodeOptions optionsFor(const Layout& layout, const DecodeOptions& options);

// Throws EDataError InvalidWidth for a width the mode cannot decode by.
void checkWidth(Method method, std::int32_t width, DecodeMode mode);

class LayoutChoice {
public:
    // Checks at once what the caller gave (the count first, then the method
    // and width), before the input is opened.
    LayoutChoice(const DecodeOptions& options, ProgressReporter& progress);

    // The footer's method, read before the data (lenient decoding, and a
    // header of no known form): it names the method when the caller does
    // not. Empty: the footer names none.
    void takeFooterMethod(std::optional<Method> method);

    // The layout for the text whose header the decode's reading found
    // (null: none, which fails with NoEnvelope once what the caller gave is
    // checked). Empty when the method can only come from the footer, which
    // has not been read: takeFooterMethod, then a new reading.
    std::optional<Layout> settle(const FoundHeader* header);

    // The layout by the footer's method, after the text refused the header
    // form's guess: the caller's width or the header's, the same count.
    Layout byFooter(Method method, const Layout& refused);

    // The header's fields, cut once (DamagedHeader when they cannot be).
    const HeaderFields& headerFields(const FoundHeader& header);

private:
    std::optional<Method> method(const HeaderFields& fields);
    std::int32_t width(Method method, const HeaderFields* fields) const;
    void checkCount(std::int32_t count);
    void checkLayout(Method method, std::int32_t width);
    bool needsHeader() const noexcept;

    const DecodeOptions& options_;
    ProgressReporter& progress_;
    std::optional<HeaderFields> fields_;
    std::optional<Method> footerMethod_;
    bool footerRead_ = false;
    bool guessed_ = false;
    bool countChecked_ = false;
    bool layoutChecked_ = false;
};

}  // namespace tarvinel::detail
