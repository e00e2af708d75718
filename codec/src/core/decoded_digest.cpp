// The digest of what a decode gives, for telling a repeated text from
// another one without keeping either's bytes.
#include "tarvinel/core.hpp"

namespace tarvinel {
namespace {

class HashingWriter final : public ByteWriter {
public:
    explicit HashingWriter(Sha256::Digest& digest) : hash_(makeSha256()), digest_(digest) {}
    void write(const void* data, std::size_t size) override { hash_->update(data, size); }
    void commit() override { digest_ = hash_->finish(); }

private:
    std::unique_ptr<Sha256> hash_;
    Sha256::Digest& digest_;
};

class HashingOutput final : public ByteOutput {
public:
    std::unique_ptr<ByteWriter> open() override { return std::make_unique<HashingWriter>(digest); }
    Sha256::Digest digest{};
};

}  // namespace

Sha256::Digest decodedDigest(const ByteInput& input, const DecodeOptions& options, ProgressSink* progress) {
    HashingOutput output;
    DecodeOptions quiet = options;
    quiet.onFinding = nullptr;
    quiet.beforeCommit = nullptr;
    decode(input, output, quiet, progress);
    return output.digest;
}

}  // namespace tarvinel
