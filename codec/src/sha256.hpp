// SHA-256 of a stream of bytes, fed block by block as the codec reads or
// writes them. OpenSSL's libcrypto does the hashing.
#pragma once

#include <cstddef>
#include <string>

struct evp_md_ctx_st;

namespace tarvinel::detail {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const void* data, std::size_t size);
    // The digest as 64 lowercase hexadecimal digits; ends the hashing.
    std::string hexDigest();

private:
    evp_md_ctx_st* context_;
};

}  // namespace tarvinel::detail
