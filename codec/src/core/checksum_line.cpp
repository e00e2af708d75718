#include "checksum_line.hpp"

#include <algorithm>
#include <vector>

#include "envelope.hpp"
#include "threaded_sha256.hpp"

namespace tarvinel::detail {
namespace {

constexpr std::string_view kOldChecksumEnd = " ***";
// What both forms start with, for the cheap look at the text's end.
constexpr std::string_view kEitherForm = "*** SHA";
constexpr std::size_t kDigestDigits = 64;
// How far back from the end of the text the cheap look for the line goes:
// an encoder's text ends with it, and a signature or a reply may follow.
constexpr std::size_t kTailBytes = 64 * 1024;

bool isLowerHex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// An input of no known size (a pipe) cannot be looked at from its end.
bool tailMentionsChecksum(ByteReader& in) {
    const std::optional<std::int64_t> size = in.size();
    if (!size) return true;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(*size, kTailBytes));
    std::vector<char> tail(n);
    const std::size_t got = in.readAt(*size - static_cast<std::int64_t>(n), tail.data(), n);
    return std::string_view(tail.data(), got).find(kEitherForm) != std::string_view::npos;
}

// The digits between `start` and `end`; empty unless the line is exactly
// that.
std::optional<std::string> digitsBetween(std::string_view line, std::string_view start, std::string_view end) {
    if (line.size() != start.size() + kDigestDigits + end.size() || !line.starts_with(start) || !line.ends_with(end))
        return std::nullopt;
    const std::string_view digest = line.substr(start.size(), kDigestDigits);
    if (!std::all_of(digest.begin(), digest.end(), isLowerHex)) return std::nullopt;
    return std::string(digest);
}

}  // namespace

static_assert(kChecksumLiteral.size() + kDigestDigits <= kMostAddedLine);
static_assert(!kChecksumLiteral.starts_with(kOldChecksumLiteral));

std::string hexDigest(const Sha256::Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const std::uint8_t byte : digest) {
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::string checksumLine(std::string_view hexDigest) {
    std::string line(kChecksumLiteral);
    return line.append(hexDigest).append(kLineEnd);
}

std::string checksumLine(Sha256& hash) { return checksumLine(hexDigest(hash.finish())); }

bool isChecksumLine(std::string_view line) noexcept {
    return line.starts_with(kChecksumLiteral) || line.starts_with(kOldChecksumLiteral);
}

std::optional<std::string> digestOf(std::string_view line) {
    line = trimTrailingBlanks(line);
    if (line.starts_with(kOldChecksumLiteral)) return digitsBetween(line, kOldChecksumLiteral, kOldChecksumEnd);
    return digitsBetween(line, kChecksumLiteral, {});
}

ChecksumCheck::ChecksumCheck(ByteReader& in, bool alwaysHash)
    : hash_(alwaysHash || tailMentionsChecksum(in) ? std::make_unique<ThreadedSha256>(makeSha256()) : nullptr) {}

ChecksumCheck::Verdict ChecksumCheck::verify(LineReader& reader, std::string_view quotePrefix) {
    TextLine next;
    if (!reader.next(next)) return Verdict::None;
    std::string_view text = next.text;
    if (!quotePrefix.empty() && text.starts_with(quotePrefix)) text.remove_prefix(quotePrefix.size());
    return verifyLine(text, next.number);
}

ChecksumCheck::Verdict ChecksumCheck::verifyLine(std::string_view text, std::int64_t number) {
    if (!isChecksumLine(text)) return Verdict::None;
    line_ = number;
    if (!hash_) return Verdict::NotHashed;
    const auto expected = digestOf(text);
    return expected && *expected == hexDigest(hash_->finish()) ? Verdict::Ok : Verdict::Mismatch;
}

ChecksumStatus statusOf(ChecksumCheck::Verdict verdict) noexcept {
    switch (verdict) {
        case ChecksumCheck::Verdict::Ok: return ChecksumStatus::Ok;
        case ChecksumCheck::Verdict::Mismatch: return ChecksumStatus::Mismatch;
        case ChecksumCheck::Verdict::None:
        case ChecksumCheck::Verdict::NotHashed: break;
    }
    return ChecksumStatus::None;
}

}  // namespace tarvinel::detail
