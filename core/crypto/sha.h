/*
 * Declares four hash functions, each in two forms: Start, Update and Finish on a context that the
 * caller owns, for data that comes in pieces, and a one-shot Digest for data already in one span.
 */
#pragma once

#include "core/crypto/block_hash.h"

// SHA-1, SHA-256, SHA-384 and SHA-512 (FIPS 180-4). A context is started, updated any number of times and finished;
// after that it needs a new start.

using CQX_Sha1Context = BlockHash<uint32_t, 5, std::endian::big>;
using CQX_Sha256Context = BlockHash<uint32_t, 8, std::endian::big>;
using CQX_Sha512Context = BlockHash<uint64_t, 8, std::endian::big>;

using Sha1Digest = std::array<uint8_t, 20>;
using Sha256Digest = std::array<uint8_t, 32>;
using Sha384Digest = std::array<uint8_t, 48>;
using Sha512Digest = std::array<uint8_t, 64>;

void QxSha1Start(CQX_Sha1Context& context);
void QxSha1Update(CQX_Sha1Context& context, std::span<const uint8_t> data);
Sha1Digest QxSha1Finish(CQX_Sha1Context& context);
Sha1Digest QxSha1Digest(std::span<const uint8_t> data);

void QxSha256Start(CQX_Sha256Context& context);
void QxSha256Update(CQX_Sha256Context& context, std::span<const uint8_t> data);
Sha256Digest QxSha256Finish(CQX_Sha256Context& context);
Sha256Digest QxSha256Digest(std::span<const uint8_t> data);

// SHA-384 shares its context type with SHA-512, so the compiler accepts a mix of the two. A
// context must be started and finished by functions of the same family: Start chooses the initial
// state, Finish the digest length.
void QxSha384Start(CQX_Sha512Context& context);
void QxSha384Update(CQX_Sha512Context& context, std::span<const uint8_t> data);
Sha384Digest QxSha384Finish(CQX_Sha512Context& context);
Sha384Digest QxSha384Digest(std::span<const uint8_t> data);

void QxSha512Start(CQX_Sha512Context& context);
void QxSha512Update(CQX_Sha512Context& context, std::span<const uint8_t> data);
Sha512Digest QxSha512Finish(CQX_Sha512Context& context);
Sha512Digest QxSha512Digest(std::span<const uint8_t> data);
