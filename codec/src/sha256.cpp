#include "sha256.hpp"

#include <openssl/evp.h>

#include <new>

#include "tarvinel/codec.hpp"

namespace tarvinel::detail {
namespace {

// libcrypto fails only when it cannot allocate or its provider is missing:
// nothing a caller could mend; the error names the step that failed.
void require(int status, const char* what) {
    if (status != 1) throw Error(ErrorCode::HashFailed, ErrorFields{.text = what});
}

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    if (EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(context_);
        require(0, "initialisation");
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

void Sha256::update(const void* data, std::size_t size) {
    if (size > 0) require(EVP_DigestUpdate(context_, data, size), "update");
}

std::string Sha256::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    require(EVP_DigestFinal_ex(context_, digest, &length), "final");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

}  // namespace tarvinel::detail
