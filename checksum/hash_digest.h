#pragma once

// The hashes as digests (checksum/digest.h), from the libraries that keep
// them: MD5, SHA-1, SHA-256, SHA-512 and BLAKE2b-512 from OpenSSL's
// libcrypto, through its EVP interface, which picks the processor's own
// instructions; XXH3 and XXH128 from libxxhash. Their values are the bytes
// each algorithm's definition writes (the canonical, big-endian form of
// the XXH ones, as xxhsum prints them). None combines: a file is hashed
// front to back.

#include "checksum/algorithm.h"
#include "checksum/digest.h"

namespace zk {

// The kind of a hash algorithm; `algorithm` is no CRC.
const DigestKind& HashDigest(Algorithm algorithm);

}  // namespace zk
