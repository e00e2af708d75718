// The page's SHA-256, for the checksum line: the browser's own (Web Crypto)
// answers only asynchronously, and a run hashes block by block as it goes.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

// The standard's 64 round constants, used one per round in `compress`.
constexpr std::array<std::uint32_t, 64> kRound{
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Gathers input into 64-byte blocks and folds each full block into `state_`; `finish` pads the
// last block and reads the digest out of `state_`.
class PortableSha256 final : public Sha256 {
public:
    void update(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // `total_` counts every byte given, whole blocks and partial ones, for the length that
        // `finish` appends.
        total_ += size;
        while (size > 0) {
            // A chunk fills the block only up to its end. With `used_` at 60 and 10 bytes given, 4
            // bytes complete the block, which is compressed, and the other 6 start the next block.
            const std::size_t take = std::min(size, block_.size() - used_);
            std::memcpy(block_.data() + used_, bytes, take);
            used_ += take;
            bytes += take;
            size -= take;
            if (used_ == block_.size()) {
                compress();
                used_ = 0;
            }
        }
    }

    // Call `finish` once, after the last `update`, because it overwrites the buffered block and
    // changes `state_`.
    Digest finish() override {
        const std::uint64_t bits = total_ * 8;
        // This write stays in range because `update` never leaves `used_` at 64: it compresses a
        // full block and resets the count first.
        block_[used_++] = 0x80;
        // Byte 0x80 is followed by zeros and then an 8-byte length. With 55 bytes buffered, the
        // marker ends at 56 and one block holds everything. With 56 bytes buffered, the marker
        // reaches 57, so that block is compressed, and a block of zeros carries the length.
        if (used_ > 56) {
            std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), 0);
            compress();
            used_ = 0;
        }
        std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.begin() + 56, 0);
        // The bit count is stored big-endian: `i` = 0 takes the top byte.
        for (int i = 0; i < 8; ++i) block_[56 + i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        compress();
        Digest digest{};
        // Each state word goes out most significant byte first.
        for (std::size_t i = 0; i < state_.size(); ++i)
            for (std::size_t b = 0; b < 4; ++b)
                digest[4 * i + b] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * b));
        return digest;
    }

private:
    void compress() {
        std::array<std::uint32_t, 64> w{};
        // The 16 big-endian words of the block are expanded into a schedule of 64 words.
        for (std::size_t i = 0; i < 16; ++i)
            w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
                   std::uint32_t{block_[4 * i + 2]} << 8 | std::uint32_t{block_[4 * i + 3]};
        for (std::size_t i = 16; i < 64; ++i) {
            const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // The rounds work on copies of the state, which are added back in at the end.
        auto [a, b, c, d, e, f, g, h] = state_;
        for (std::size_t i = 0; i < 64; ++i) {
            const std::uint32_t t1 =
                h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + kRound[i] + w[i];
            const std::uint32_t t2 =
                (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            h = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        const std::array<std::uint32_t, 8> add{a, b, c, d, e, f, g, h};
        for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += add[i];
    }

    std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block_{};
    std::size_t used_ = 0;
    std::uint64_t total_ = 0;
};

}  // namespace

// Each call returns a new hasher with a fresh state.
std::unique_ptr<Sha256> makeSha256() { return std::make_unique<PortableSha256>(); }

}  // namespace tarvinel
