// SHA-256 by OpenSSL's libcrypto: the hashing of the native programs.
#include <openssl/evp.h>

#include <memory>
#include <new>

#include "tarvinel/codec.hpp"

namespace tarvinel {
namespace {

// libcrypto fails only when it cannot allocate or its provider is missing:
// nothing a caller could mend; the error names the step that failed.
void require(int status, const char* what) {
    if (status != 1) throw Error(ErrorCode::HashFailed, ErrorFields{.text = what});
}

class LibcryptoSha256 final : public Sha256 {
public:
    LibcryptoSha256() : context_(EVP_MD_CTX_new()) {
        if (context_ == nullptr) throw std::bad_alloc();
        if (EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
            EVP_MD_CTX_free(context_);
            require(0, "initialisation");
        }
    }
    ~LibcryptoSha256() override { EVP_MD_CTX_free(context_); }
    LibcryptoSha256(const LibcryptoSha256&) = delete;
    LibcryptoSha256& operator=(const LibcryptoSha256&) = delete;

    void update(const void* data, std::size_t size) override {
        if (size > 0) require(EVP_DigestUpdate(context_, data, size), "update");
    }

    Digest finish() override {
        Digest digest{};
        unsigned int length = 0;
        require(EVP_DigestFinal_ex(context_, digest.data(), &length), "final");
        if (length != digest.size()) require(0, "final");
        return digest;
    }

private:
    EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Sha256> makeSha256() { return std::make_unique<LibcryptoSha256>(); }

}  // namespace tarvinel
