#pragma once

#include "core/crypto/block_hash.h"

// MD5 (RFC 1321). A context is started, updated any number of times and finished; after that it needs a new start.

using CQX_Md5Context = BlockHash<uint32_t, 4, std::endian::little>;
using Md5Digest = std::array<uint8_t, 16>;

void QxMd5Start(CQX_Md5Context& context);
void QxMd5Update(CQX_Md5Context& context, std::span<const uint8_t> data);
Md5Digest QxMd5Finish(CQX_Md5Context& context);
Md5Digest QxMd5Digest(std::span<const uint8_t> data);
