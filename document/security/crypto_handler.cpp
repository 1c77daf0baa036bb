#include "document/security/crypto_handler.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/io/limit_cache_stream.h"

namespace {

constexpr int64_t kChunkSize = 20480;

// Feeds a range of the source to `process`, and what that and then `finish` append to the sink.
template <class Process, class Finish>
bool Pump(IQX_FileRead& source, ByteRange range, IQX_StreamWrite& sink, Process process, Finish finish) {
  std::vector<uint8_t> chunk;
  CQX_ByteBuffer out;
  const auto drain = [&] { return out.empty() || sink.WriteBlock(out.data(), out.size()); };
  for (int64_t done = 0; done < range.size; done += kChunkSize, out.Clear()) {
    chunk.resize(std::min(kChunkSize, range.size - done));
    if (!source.ReadBlock(chunk.data(), range.offset + done, chunk.size()) || !process(chunk, out) || !drain())
      return false;
  }
  return finish(out) && drain();
}

}  // namespace

std::optional<ByteRange> VUZE_CryptoHandler::FindCiphertext(int64_t size, const PositionedRead& read) {
  if (!UsesNonceAndTag())
    return ByteRange{0, size};
  std::array<uint8_t, kNonceSize> nonce;
  std::array<uint8_t, kTagSize> tag;
  const ByteRange ciphertext = {std::ssize(nonce), size - std::ssize(nonce) - std::ssize(tag)};
  if (ciphertext.size < 1)
    return ByteRange();
  if (!read(0, nonce) || !read(size - std::ssize(tag), tag))
    return std::nullopt;
  SetNonceAndTag(nonce, tag);
  return ciphertext;
}

std::optional<HeapBytes> VUZE_CryptoHandler::DecryptContent(ObjectId id, std::span<const uint8_t> data) {
  const std::unique_ptr<CryptContext> context = DecryptStart(id);
  if (!context)
    return std::nullopt;
  const ByteRange ciphertext = *FindCiphertext(std::ssize(data), [&](int64_t offset, std::span<uint8_t> buffer) {
    std::copy_n(data.begin() + offset, buffer.size(), buffer.begin());
    return true;
  });
  if (ciphertext.size == 0)
    return HeapBytes();
  CQX_ByteBuffer out;
  out.EstimateSize(DecryptGetSize(data.size()));
  if (!DecryptStream(*context, data.subspan(ciphertext.offset, ciphertext.size), out) || !DecryptFinish(*context, out))
    return std::nullopt;
  return out.TakeBytes();
}

std::optional<HeapBytes> VUZE_CryptoHandler::EncryptContent(ObjectId id, std::span<const uint8_t> data) {
  const std::unique_ptr<CryptContext> context = EncryptStart(id);
  CQX_ByteBuffer out;
  out.EstimateSize(EncryptGetSize(data.size()));
  if (!context || !EncryptStream(*context, data, out) || !EncryptFinish(*context, out))
    return std::nullopt;
  return out.TakeBytes();
}

void VUZE_CryptoHandler::DecryptStringInPlace(ObjectId id, CQX_ByteString& string) {
  if (string.size() <= (UsesNonceAndTag() ? kNonceSize + kTagSize : 0))
    return;
  if (const std::optional<HeapBytes> plain = DecryptContent(id, string.Bytes()))
    string = CQX_ByteString(plain->Span());
}

bool VUZE_CryptoHandler::DecryptFileStream(ObjectId id, IQX_FileRead& source, IQX_StreamWrite& sink) {
  const std::unique_ptr<CryptContext> context = DecryptStart(id);
  if (!context)
    return false;
  const int64_t start = source.GetPosition();
  const std::optional<ByteRange> ciphertext =
      FindCiphertext(source.GetSize() - start, [&](int64_t offset, std::span<uint8_t> buffer) {
        return source.ReadBlock(buffer.data(), start + offset, buffer.size());
      });
  return ciphertext &&
         Pump(
             source, {start + ciphertext->offset, ciphertext->size}, sink,
             [&](std::span<const uint8_t> data, CQX_ByteBuffer& out) { return DecryptStream(*context, data, out); },
             [&](CQX_ByteBuffer& out) { return DecryptFinish(*context, out); });
}

bool VUZE_CryptoHandler::EncryptFileStream(ObjectId id, IQX_FileRead& source, IQX_StreamWrite& sink) {
  const std::unique_ptr<CryptContext> context = EncryptStart(id);
  return context &&
         Pump(
             source, {source.GetPosition(), source.GetSize() - source.GetPosition()}, sink,
             [&](std::span<const uint8_t> data, CQX_ByteBuffer& out) { return EncryptStream(*context, data, out); },
             [&](CQX_ByteBuffer& out) { return EncryptFinish(*context, out); });
}

int64_t VUZE_CryptoHandler::GetDecryptedStreamSize(ObjectId id, IQX_FileRead& source) {
  CQX_LimitCacheStream counter;
  return DecryptFileStream(id, source, counter) ? counter.GetSize() : 0;
}
