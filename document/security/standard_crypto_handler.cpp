/*
 * Encrypts and decrypts the data of PDF objects with RC4, AES-CBC or no cipher at all. SetKey
 * stores the cipher and the file key; CryptStart derives the key for one object and hands out a
 * context that carries the running state. The caller feeds that context through CryptStream, in
 * pieces of any size, and ends with CryptFinish, without which the last AES block would be
 * missing.
 */
#include "document/security/standard_crypto_handler.h"

#include <algorithm>
#include <array>
#include <bit>

#include "core/crypto/aes.h"
#include "core/crypto/md5.h"
#include "core/crypto/rc4.h"
#include "core/platform/system.h"

namespace {

using Bytes = std::span<const uint8_t>;
using Block = std::array<uint8_t, kAesBlockSize>;

constexpr size_t kMaxRc4KeyLength = 16;

// Passes the data through; the ciphers override it.
class CipherContext : public CryptContext {
 public:
  virtual void Update(Bytes data, CQX_ByteBuffer& out) { out.Append(data); }
  virtual void Finish(CQX_ByteBuffer& /*out*/) {}
};

class Rc4Context final : public CipherContext {
 public:
  explicit Rc4Context(Bytes key) { QxRc4Init(state_, key); }

  void Update(Bytes data, CQX_ByteBuffer& out) override {
    // The cipher works in place on the copy just appended. The key stream runs on from call to
    // call, so pieces must come in their original order.
    if (out.Append(data))
      QxRc4Process(state_, out.Span().last(data.size()));
  }

 private:
  CQX_Rc4Context state_;
};

// Cuts the data into blocks and always keeps the last, whole or not, for Finish to pad or unpad.
class AesContext : public CipherContext {
 public:
  [[nodiscard]] bool SetKey(Bytes key) { return QxAesSetKey(aes_, kAesBlockSize, key); }

  void Update(Bytes data, CQX_ByteBuffer& out) override {
    while (!data.empty()) {
      // A full held block is released once more data proves that it is not the last. It goes by
      // itself, so that in decryption the first call of Process receives exactly the IV.
      if (held_ == kAesBlockSize) {
        Process(block_, out);
        // The minus one keeps back 1 to 16 bytes: of 40 bytes 32 go through at once and 8 stay, of
        // 32 bytes 16 go and 16 stay.
        const size_t whole = (data.size() - 1) / kAesBlockSize * kAesBlockSize;
        Process(data.first(whole), out);
        data = data.subspan(whole);
        held_ = 0;
      }
      const size_t count = std::min(kAesBlockSize - held_, data.size());
      std::copy_n(data.begin(), count, &block_[held_]);
      held_ += count;
      data = data.subspan(count);
    }
  }

 protected:
  virtual void Process(Bytes blocks, CQX_ByteBuffer& out) = 0;

  CQX_AesContext aes_;
  Block block_ = {};
  size_t held_ = 0;
  bool iv_pending_ = true;
};

class AesEncryption final : public AesContext {
 public:
  explicit AesEncryption(const Block& iv) : iv_(iv) {}

  void Finish(CQX_ByteBuffer& out) override {
    // Whole blocks are padded too, so that the padding can always be told from data: 5 held bytes
    // get 11 bytes of value 11, 16 held bytes get another 16. Update thus leaves block_ full for
    // the last Process.
    const auto padding = static_cast<uint8_t>(kAesBlockSize - held_ % kAesBlockSize);
    Block filler;
    filler.fill(padding);
    Update(Bytes(filler).first(padding), out);
    Process(block_, out);
  }

 private:
  void Process(Bytes blocks, CQX_ByteBuffer& out) override {
    // The IV goes out once, unencrypted, ahead of the first block.
    if (std::exchange(iv_pending_, false)) {
      QxAesSetIV(aes_, iv_);
      out.Append(iv_);
    }
    if (out.Resize(out.size() + blocks.size()))
      QxAesEncrypt(aes_, out.Span().last(blocks.size()), blocks);
  }

  const Block iv_;
};

class AesDecryption final : public AesContext {
 public:
  // A last block that is incomplete, or whose padding count is impossible, is dropped.
  void Finish(CQX_ByteBuffer& out) override {
    if (held_ != kAesBlockSize || iv_pending_)
      return;
    QxAesDecrypt(aes_, block_, block_);
    if (block_.back() <= kAesBlockSize)
      out.Append(Bytes(block_).first(kAesBlockSize - block_.back()));
  }

 private:
  void Process(Bytes blocks, CQX_ByteBuffer& out) override {
    if (std::exchange(iv_pending_, false))
      return QxAesSetIV(aes_, blocks);
    if (out.Resize(out.size() + blocks.size()))
      QxAesDecrypt(aes_, out.Span().last(blocks.size()), blocks);
  }
};

std::unique_ptr<AesContext> StartAesEncryption() {
  std::array<uint32_t, kAesBlockSize / sizeof(uint32_t)> random;
  if (!QxSystemRandom(random.data(), random.size()))
    return nullptr;
  return std::make_unique<AesEncryption>(std::bit_cast<Block>(random));
}

}  // namespace

bool VUZE_StandardCryptoHandler::Init(const VUZE_Dictionary& /*encrypt_dict*/, const VUZE_SecurityHandler& security) {
  return SetKey(security.GetDefaultCryptInfo());
}

bool VUZE_StandardCryptoHandler::SetKey(const std::optional<CryptInfo>& info) {
  if (!info || info->key.size() > kMaxKeyLength)
    return false;
  cipher_ = info->cipher;
  key_.assign(info->key.begin(), info->key.end());
  return cipher_ != Cipher::Aes || key_.size() == kAes128KeyLength || key_.size() == kMaxKeyLength;
}

size_t VUZE_StandardCryptoHandler::DecryptGetSize(size_t size) const {
  // Takes off the IV but not the padding, whose length is unknown before decryption, so the answer
  // is an upper bound. The min keeps a size below one block from wrapping around.
  return cipher_ == Cipher::Aes ? size - std::min(size, kAesBlockSize) : size;
}

size_t VUZE_StandardCryptoHandler::EncryptGetSize(size_t size) const {
  // One block for the IV and up to one for padding: 20 bytes give 52, while the real output is 48.
  return cipher_ == Cipher::Aes ? size + 2 * kAesBlockSize : size;
}

// ISO 32000-1, algorithm 1.
std::vector<uint8_t> VUZE_StandardCryptoHandler::ObjectKey(ObjectId id) const {
  if (cipher_ == Cipher::Aes && key_.size() == kMaxKeyLength)
    return key_;
  std::vector<uint8_t> input = key_;
  // Low byte first: object 300 adds 2C 01 00 and generation 0 adds 00 00. A 5-byte key thus yields
  // a 10-byte key, and a 16-byte one stops at the 16 bytes of the digest.
  for (const uint32_t byte : {id.number, id.number >> 8, id.number >> 16, id.generation, id.generation >> 8})
    input.push_back(static_cast<uint8_t>(byte));
  const size_t length = std::min(input.size(), Md5Digest().size());
  if (cipher_ == Cipher::Aes)
    input.insert(input.end(), {'s', 'A', 'l', 'T'});
  const Md5Digest digest = QxMd5Digest(input);
  return {digest.begin(), digest.begin() + length};
}

std::unique_ptr<CryptContext> VUZE_StandardCryptoHandler::CryptStart(ObjectId id, bool encrypt) const {
  if (cipher_ == Cipher::None)
    return std::make_unique<CipherContext>();
  if (cipher_ == Cipher::Rc4)
    return std::make_unique<Rc4Context>(ObjectKey(id));
  std::unique_ptr<AesContext> context = encrypt ? StartAesEncryption() : std::make_unique<AesDecryption>();
  if (!context || !context->SetKey(ObjectKey(id)))
    return nullptr;
  return context;
}

bool VUZE_StandardCryptoHandler::CryptStream(CryptContext& context, Bytes data, CQX_ByteBuffer& out) {
  // The cast relies on the context having come from CryptStart.
  static_cast<CipherContext&>(context).Update(data, out);
  return out.Ok();
}

bool VUZE_StandardCryptoHandler::CryptFinish(CryptContext& context, CQX_ByteBuffer& out) {
  static_cast<CipherContext&>(context).Finish(out);
  return out.Ok();
}

bool VUZE_EFFStandardCryptoHandler::Init(const VUZE_Dictionary& /*encrypt_dict*/,
                                         const VUZE_SecurityHandler& security) {
  return SetKey(security.GetCryptInfo(filter_name_));
}

std::vector<uint8_t> VUZE_EFFStandardCryptoHandler::ObjectKey(ObjectId /*id*/) const {
  std::vector<uint8_t> key = key_;
  // RC4 gets exactly 16 bytes here: a 5-byte key is followed by 11 zero bytes, a longer one is
  // cut.
  if (cipher_ == Cipher::Rc4)
    key.resize(kMaxRc4KeyLength);
  return key;
}
