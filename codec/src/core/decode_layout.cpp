#include "decode_layout.hpp"

#include "kernels/kernel_table.hpp"

namespace tarvinel::detail {

DecodeOptions optionsFor(const Layout& layout, const DecodeOptions& options) {
    DecodeOptions settled = options;
    settled.method = layout.method;
    settled.width = layout.width;
    settled.byteCount = layout.byteCount;
    return settled;
}

void checkWidth(Method method, std::int32_t width, DecodeMode mode) {
    const MethodKernels& kernels = kernelsFor(method);
    if (kernels.minLineGroups == kernels.maxLineGroups) return;
    // Strict decoding accepts only the layouts the encoder writes. Lenient
    // decoding takes any width the text may need, none included.
    const bool strict = mode == DecodeMode::Strict;
    const auto groups = static_cast<std::int64_t>(width);
    if (groups < 0 || (strict && (groups < static_cast<std::int64_t>(kernels.minLineGroups) ||
                                  groups > static_cast<std::int64_t>(kernels.maxLineGroups))))
        throw EDataError(ErrorCode::InvalidWidth, ErrorFields{.got = width});
}

LayoutChoice::LayoutChoice(const DecodeOptions& options, ProgressReporter& progress)
    : options_(options), progress_(progress) {
    if (!options.byteCount) return;
    checkCount(*options.byteCount);
    if (options.method && (*options.method == Method::V12 || options.width))
        checkLayout(*options.method, options.width.value_or(0));
}

void LayoutChoice::takeFooterMethod(std::optional<Method> method) {
    footerMethod_ = method;
    footerRead_ = true;
}

std::optional<Layout> LayoutChoice::settle(const FoundHeader* header) {
    if (header == nullptr) {
        // Without an envelope the count is LeerBytesCabecera's 0; what the
        // caller gave is checked as far as it goes before the text is refused.
        if (!countChecked_) checkCount(options_.byteCount.value_or(0));
        if (!layoutChecked_ && options_.method && (*options_.method == Method::V12 || options_.width))
            checkLayout(*options_.method, options_.width.value_or(0));
        throw EDataError(ErrorCode::NoEnvelope);
    }
    const HeaderFields* fields = needsHeader() ? &headerFields(*header) : nullptr;
    const std::optional<Method> chosen = options_.method ? options_.method : method(*fields);
    if (!chosen) return std::nullopt;
    Layout layout;
    layout.method = *chosen;
    layout.confirmMethod = guessed_;
    layout.width = width(*chosen, fields);
    layout.byteCount = options_.byteCount ? *options_.byteCount : byteCountByRule(*fields);
    if (!countChecked_) checkCount(layout.byteCount);
    if (!layoutChecked_) checkLayout(layout.method, layout.width);
    return layout;
}

Layout LayoutChoice::byFooter(Method method, const Layout& refused) {
    Layout layout = refused;
    layout.method = method;
    layout.confirmMethod = false;
    layout.width = width(method, fields_ ? &*fields_ : nullptr);
    checkWidth(layout.method, layout.width, options_.mode);
    // The gauge starts again with the decode that follows.
    progress_.setMaxValue(layout.byteCount);
    return layout;
}

const HeaderFields& LayoutChoice::headerFields(const FoundHeader& header) {
    if (!fields_) fields_ = fieldsOf(header);
    return *fields_;
}

// A strict decode tries the header form's method first and has the footer
// confirm it; a footer read before the data (lenient decoding, or a form
// that tells no method) names it outright.
std::optional<Method> LayoutChoice::method(const HeaderFields& fields) {
    const std::optional<Method> formMethod = methodOfForm(fields.form);
    if (options_.mode == DecodeMode::Strict && formMethod) {
        guessed_ = true;
        return formMethod;
    }
    if (!footerRead_) return std::nullopt;
    if (footerMethod_) return footerMethod_;
    if (formMethod) return formMethod;
    throw EDataError(ErrorCode::NoKnownMethod);
}

// fields: the header's, cut whenever the caller gave no width.
std::int32_t LayoutChoice::width(Method method, const HeaderFields* fields) const {
    if (method == Method::V12) return 0;
    if (options_.width) return *options_.width;
    if (const auto width = widthOf(fields->widthChar)) return *width;
    throw EDataError(ErrorCode::NoHeaderWidth);
}

void LayoutChoice::checkCount(std::int32_t count) {
    progress_.setMaxValue(count);
    countChecked_ = true;
}

void LayoutChoice::checkLayout(Method method, std::int32_t width) {
    checkWidth(method, width, options_.mode);
    layoutChecked_ = true;
}

bool LayoutChoice::needsHeader() const noexcept {
    return !options_.method || !options_.byteCount || (*options_.method == Method::V20 && !options_.width);
}

}  // namespace tarvinel::detail
