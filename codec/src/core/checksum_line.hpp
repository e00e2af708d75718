// The optional line after the footer that proves a decoded text gives the
// bytes that were encoded, 75 characters so that mail carries it as it
// stands:
//     *** SHA256 <64 lowercase hexadecimal digits>
// Texts written before it carry the older, longer form, which is still read:
//     *** SHA-256 <64 lowercase hexadecimal digits> ***
// Readers that stop at the footer never see either, so a text that carries
// one decodes everywhere as before. The new form must never start as the
// old one does: readers of the old form take any line so starting for the
// checksum, and a new digest there would read to them as a mismatch.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "line_reader.hpp"
#include "tarvinel/core.hpp"

namespace tarvinel::detail {

// The most characters, line end aside, of any line written after the
// footer: what mail carries without re-encoding it (78) with room to spare.
inline constexpr std::size_t kMostAddedLine = 76;

inline constexpr std::string_view kChecksumLiteral = "*** SHA256 ";
inline constexpr std::string_view kOldChecksumLiteral = "*** SHA-256 ";

// The complete line, CR LF included.
std::string checksumLine(std::string_view hexDigest);
// The line for the digest of the bytes `hash` was fed; ends the hashing.
std::string checksumLine(Sha256& hash);

// The 64 lowercase hexadecimal digits of a digest.
std::string hexDigest(const Sha256::Digest& digest);

// Either form.
bool isChecksumLine(std::string_view line) noexcept;

// The digest a checksum line of either form carries (trailing blanks
// dropped first); empty when the line is damaged.
std::optional<std::string> digestOf(std::string_view line);

// Checks the decoded bytes against the checksum line that may follow the
// footer. Hashing costs about as much as decoding, so the bytes are hashed
// only when the text's last bytes mention a checksum line; one that turns up
// elsewhere (a text followed by a long message) is checked by a second
// decode.
class ChecksumCheck {
public:
    ChecksumCheck(ByteReader& in, bool alwaysHash);

    // Where the decoded bytes go to be hashed; null when they are not.
    Sha256* hasher() noexcept { return hash_.get(); }

    enum class Verdict { None, Ok, Mismatch, NotHashed };
    // Reads the line after the footer (the reader stands right after it),
    // `quotePrefix` dropped from its start, and compares. Call once, after
    // the last decoded byte was written.
    Verdict verify(LineReader& reader, std::string_view quotePrefix = {});
    // Compares a line already read (quote prefix dropped): None when it is
    // no checksum line.
    Verdict verifyLine(std::string_view text, std::int64_t number);
    // The line number of the checksum line verify() read (0 when none).
    std::int64_t line() const noexcept { return line_; }

private:
    std::unique_ptr<Sha256> hash_;  // null: not hashing
    std::int64_t line_ = 0;
};

// The public status of a verdict after any second decode.
ChecksumStatus statusOf(ChecksumCheck::Verdict verdict) noexcept;

}  // namespace tarvinel::detail
