// SHA-256 by OpenSSL's libcrypto, looked up in the shared library when the
// first hashing asks for it. The calls are typed from OpenSSL's own header,
// so a wrong signature fails to compile rather than at run time.
#include "sha256_libcrypto.hpp"

#include <dlfcn.h>
#include <openssl/evp.h>

#include <new>
#include <string>

namespace tarvinel::detail {
namespace {

struct LibcryptoCalls {
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;
};

[[noreturn]] void throwUnavailable() {
    const char* reason = ::dlerror();
    throw Error(ErrorCode::HashUnavailable, ErrorFields{.text = reason != nullptr ? reason : "unknown reason"});
}

template <typename Call>
void lookUp(void* library, const char* name, Call& call) {
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) throwUnavailable();
    call = reinterpret_cast<Call>(symbol);
}

// The library stays loaded for the life of the process: libcrypto keeps
// state of its own (providers, exit handlers) that an unload would cut.
LibcryptoCalls load(const char* name) {
    void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throwUnavailable();
    LibcryptoCalls calls;
    lookUp(library, "EVP_MD_CTX_new", calls.newContext);
    lookUp(library, "EVP_MD_CTX_free", calls.freeContext);
    lookUp(library, "EVP_sha256", calls.sha256);
    lookUp(library, "EVP_DigestInit_ex", calls.init);
    lookUp(library, "EVP_DigestUpdate", calls.update);
    lookUp(library, "EVP_DigestFinal_ex", calls.final);
    return calls;
}

// Loaded once; a load that failed is tried again at the next hashing.
const LibcryptoCalls& systemLibcrypto() {
    static const LibcryptoCalls calls = load(kLibcryptoName);
    return calls;
}

// libcrypto fails only when it cannot allocate or its provider is missing:
// nothing a caller could mend; the error names the step that failed.
void require(int status, const char* what) {
    if (status != 1) throw Error(ErrorCode::HashFailed, ErrorFields{.text = what});
}

class LibcryptoSha256 final : public Sha256 {
public:
    explicit LibcryptoSha256(const LibcryptoCalls& calls) : calls_(calls), context_(calls.newContext()) {
        if (context_ == nullptr) throw std::bad_alloc();
        if (calls_.init(context_, calls_.sha256(), nullptr) != 1) {
            calls_.freeContext(context_);
            require(0, "initialisation");
        }
    }
    ~LibcryptoSha256() override { calls_.freeContext(context_); }
    LibcryptoSha256(const LibcryptoSha256&) = delete;
    LibcryptoSha256& operator=(const LibcryptoSha256&) = delete;

    void update(const void* data, std::size_t size) override {
        if (size > 0) require(calls_.update(context_, data, size), "update");
    }

    Digest finish() override {
        Digest digest{};
        unsigned int length = 0;
        require(calls_.final(context_, digest.data(), &length), "final");
        if (length != digest.size()) require(0, "final");
        return digest;
    }

private:
    LibcryptoCalls calls_;
    EVP_MD_CTX* context_;
};

}  // namespace

std::unique_ptr<Sha256> makeSha256From(const char* library) { return std::make_unique<LibcryptoSha256>(load(library)); }

}  // namespace tarvinel::detail

namespace tarvinel {

std::unique_ptr<Sha256> makeSha256() { return std::make_unique<detail::LibcryptoSha256>(detail::systemLibcrypto()); }

}  // namespace tarvinel
