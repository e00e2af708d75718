// The platform's SHA-256 (libcrypto's in the native programs) against the
// published test vectors, fed whole and in pieces that cut its 64-byte
// blocks anywhere: the checksum line trusts it for every byte of a text.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "named_cases.hpp"
#include "sha256_libcrypto.hpp"
#include "tarvinel/codec.hpp"
#include "threaded_sha256.hpp"

namespace tarvinel {
namespace {

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

using test::PrintTo;

const std::vector<Vector> kVectors{
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two_blocks_448_bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"one_million_a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

std::string hex(const Sha256::Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) text.append({kHex[byte >> 4], kHex[byte & 15]});
    return text;
}

std::string digestInPieces(const std::string& message, std::size_t piece) {
    const auto hash = makeSha256();
    for (std::size_t at = 0; at < message.size(); at += piece)
        hash->update(message.data() + at, std::min(piece, message.size() - at));
    return hex(hash->finish());
}

class Sha256Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha256Vectors, GivesThePublishedDigestHoweverTheBytesArriveCut) {
    const Vector& v = GetParam();
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{1000003}})
        EXPECT_EQ(digestInPieces(v.message, piece), v.digest) << "pieces of " << piece;
}

INSTANTIATE_TEST_SUITE_P(Published, Sha256Vectors, ::testing::ValuesIn(kVectors), test::byName);

// Hashed on a thread of its own, the bytes give the same digest, in pieces
// of any size, however many wait in its queue.
TEST(ThreadedSha256, GivesTheDigestOfTheBytesAsTheyCame) {
    std::string message;
    for (int i = 0; i < 300000; ++i) message += static_cast<char>(i * 7 % 251);
    for (const std::size_t depth : {std::size_t{1}, std::size_t{4}}) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{63}, std::size_t{65536}, message.size()}) {
            SCOPED_TRACE(std::to_string(depth) + " " + std::to_string(piece));
            detail::ThreadedSha256 threaded(makeSha256(), depth);
            const auto plain = makeSha256();
            for (std::size_t at = 0; at < message.size(); at += piece) {
                const std::size_t n = std::min(piece, message.size() - at);
                threaded.update(message.data() + at, n);
                plain->update(message.data() + at, n);
            }
            EXPECT_EQ(hex(threaded.finish()), hex(plain->finish()));
        }
    }
}

// A hashing that fails on its third block.
class FailingSha256 final : public Sha256 {
public:
    explicit FailingSha256(std::atomic<int>& blocks) : blocks_(blocks) {}
    void update(const void*, std::size_t) override {
        if (++blocks_ == 3) throw Error(ErrorCode::HashFailed, ErrorFields{.text = "update"});
    }
    Digest finish() override { return {}; }

private:
    std::atomic<int>& blocks_;
};

// The failure reaches the run at its next handing over or at the digest,
// as the same error, and no block is hashed after it; a run that ends by
// an error of its own stops the thread whatever it still had to do.
TEST(ThreadedSha256, AFailureMidRunReachesTheRunAndEndsTheHashing) {
    const std::string block(4096, 'x');
    std::atomic<int> blocks = 0;
    auto threaded = std::make_unique<detail::ThreadedSha256>(std::make_unique<FailingSha256>(blocks), 2);
    try {
        for (int i = 0; i < 100; ++i) threaded->update(block.data(), block.size());
        threaded->finish();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), ErrorCode::HashFailed);
    }
    threaded.reset();
    EXPECT_EQ(blocks, 3);

    std::atomic<int> dropped = 0;
    {
        detail::ThreadedSha256 abandoned(std::make_unique<FailingSha256>(dropped), 4);
        abandoned.update(block.data(), block.size());
    }
    EXPECT_LE(dropped, 1);
}

TEST(Sha256, EachHashingStartsAfresh) {
    const auto first = makeSha256();
    first->update("abc", 3);
    EXPECT_EQ(hex(first->finish()), kVectors[1].digest);
    EXPECT_EQ(hex(makeSha256()->finish()), kVectors[0].digest);
}

TEST(Sha256, TheSystemsLibcryptoLoadedByNameHashes) {
    const auto hash = detail::makeSha256From(detail::kLibcryptoName);
    hash->update("abc", 3);
    EXPECT_EQ(hex(hash->finish()), kVectors[1].digest);
}

// A libcrypto that is missing, or a library without the digest calls, is
// told as such, naming what is missing, rather than crash at the first call.
struct UnloadableCase {
    const char* name;
    const char* library;
    const char* named;  // in the loader's reason
};

const UnloadableCase kUnloadable[] = {
    {"absent_library", "libtarvinel-absent-crypto.so.3", "libtarvinel-absent-crypto.so.3"},
    {"library_without_digest_calls", "libc.so.6", "EVP_MD_CTX_new"},
};

TEST(Sha256, ALibraryThatCannotHashIsHashUnavailableNamingWhatIsMissing) {
    for (const UnloadableCase& c : kUnloadable) {
        SCOPED_TRACE(c.name);
        try {
            detail::makeSha256From(c.library);
            ADD_FAILURE() << "hashed with " << c.library;
        } catch (const Error& error) {
            EXPECT_EQ(error.code(), ErrorCode::HashUnavailable);
            EXPECT_NE(error.fields().text.find(c.named), std::string::npos) << error.fields().text;
            EXPECT_NE(std::string(error.what()).find("libcrypto"), std::string::npos) << error.what();
            EXPECT_EQ(topicOf(error.code()), ErrorTopic::Run);
        }
    }
}

}  // namespace
}  // namespace tarvinel
