#include "checksum/hash_digest.h"

#include <openssl/evp.h>
#include <xxhash.h>
// On x86 the library picks the widest vector instructions the processor
// has (AVX-512, AVX2, SSE2) when called through its dispatching entries;
// the plain ones are built for the oldest processor, at half the speed.
#if defined(__x86_64__) && __has_include(<xxh_x86dispatch.h>)
#include <xxh_x86dispatch.h>
#endif

#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace zk {

namespace {

// --- OpenSSL's EVP digests ---

// One EVP context, begun afresh after each Finish.
class EvpDigest final : public Digest {
 public:
  explicit EvpDigest(const EVP_MD* md) : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr) throw std::bad_alloc();
    Begin(md);
  }
  ~EvpDigest() override { EVP_MD_CTX_free(context_); }
  EvpDigest(const EvpDigest&) = delete;
  EvpDigest& operator=(const EvpDigest&) = delete;

  void Update(const std::uint8_t* bytes, std::size_t n) override {
    // Fails only for a context that never began, which Begin rules out.
    EVP_DigestUpdate(context_, bytes, n);
  }
  DigestValue Finish() override {
    std::uint8_t value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, value, &length);
    // The same method again: a context begun with none keeps its own, so
    // that file after file costs no lookup of the algorithm.
    Begin(nullptr);
    return DigestValue(std::span<const std::uint8_t>(value, length));
  }

 private:
  void Begin(const EVP_MD* md) {
    if (EVP_DigestInit_ex2(context_, md, nullptr) != 1) throw std::bad_alloc();
  }

  EVP_MD_CTX* context_;
};

class EvpKind final : public DigestKind {
 public:
  // The algorithm's method, looked up once; the built-in ones live as long
  // as the library.
  using Method = const EVP_MD* (*)();
  explicit constexpr EvpKind(Method method) : method_(method) {}
  std::unique_ptr<Digest> Start() const override { return std::make_unique<EvpDigest>(method_()); }

 private:
  Method method_;
};

// --- libxxhash's XXH3 and XXH128 ---

// The state of XXH3, which both widths share; the value in the canonical,
// big-endian form that xxhsum prints.
class Xxh3Digest final : public Digest {
 public:
  explicit Xxh3Digest(bool wide) : wide_(wide), state_(XXH3_createState()) {
    if (state_ == nullptr) throw std::bad_alloc();
    Begin();
  }
  ~Xxh3Digest() override { XXH3_freeState(state_); }
  Xxh3Digest(const Xxh3Digest&) = delete;
  Xxh3Digest& operator=(const Xxh3Digest&) = delete;

  void Update(const std::uint8_t* bytes, std::size_t n) override {
    if (wide_)
      XXH3_128bits_update(state_, bytes, n);
    else
      XXH3_64bits_update(state_, bytes, n);
  }
  DigestValue Finish() override {
    DigestValue value;
    if (wide_) {
      XXH128_canonical_t canonical;
      XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(state_));
      value = DigestValue(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(canonical.digest), sizeof canonical.digest));
    } else {
      XXH64_canonical_t canonical;
      XXH64_canonicalFromHash(&canonical, XXH3_64bits_digest(state_));
      value = DigestValue(std::span<const std::uint8_t>(
          reinterpret_cast<const std::uint8_t*>(canonical.digest), sizeof canonical.digest));
    }
    Begin();
    return value;
  }

 private:
  void Begin() {
    if (wide_)
      XXH3_128bits_reset(state_);
    else
      XXH3_64bits_reset(state_);
  }

  bool wide_;
  XXH3_state_t* state_;
};

class Xxh3Kind final : public DigestKind {
 public:
  explicit constexpr Xxh3Kind(bool wide) : wide_(wide) {}
  std::unique_ptr<Digest> Start() const override { return std::make_unique<Xxh3Digest>(wide_); }

 private:
  bool wide_;
};

constexpr EvpKind kMd5(EVP_md5);
constexpr EvpKind kSha1(EVP_sha1);
constexpr EvpKind kSha256(EVP_sha256);
constexpr EvpKind kSha512(EVP_sha512);
constexpr EvpKind kBlake2b(EVP_blake2b512);
constexpr Xxh3Kind kXxh3(false);
constexpr Xxh3Kind kXxh128(true);

}  // namespace

const DigestKind& HashDigest(Algorithm algorithm) {
  switch (algorithm) {
    case Algorithm::Md5:
      return kMd5;
    case Algorithm::Sha1:
      return kSha1;
    case Algorithm::Sha256:
      return kSha256;
    case Algorithm::Sha512:
      return kSha512;
    case Algorithm::Blake2b:
      return kBlake2b;
    case Algorithm::Xxh3:
      return kXxh3;
    case Algorithm::Xxh128:
      break;
    case Algorithm::Crc16:
    case Algorithm::Crc32:
      break;
  }
  return kXxh128;
}

}  // namespace zk
