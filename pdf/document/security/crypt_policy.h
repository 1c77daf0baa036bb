#pragma once

#include <cstdint>
#include <unordered_set>

#include "pdf/document/objects/dictionary.h"

class VUZE_CryptoHandler;

// Which strings and streams of a file are encrypted (ISO 32000-1, 7.6.1 and 7.6.5). The reader and the writer ask the
// same policy, so that what one leaves alone the other does too.
class CryptPolicy {
 public:
  // For a file that is not encrypted.
  CryptPolicy() = default;
  // The handler is borrowed. Without an encryption dictionary it is used for strings and streams alike.
  CryptPolicy(VUZE_CryptoHandler* handler, const VUZE_Dictionary* encrypt_dict);

  VUZE_CryptoHandler* GetHandler() const { return handler_; }
  void SetHandler(VUZE_CryptoHandler* handler) { handler_ = handler; }
  // The catalog's metadata stream, when its data is not encrypted.
  void SetPlainMetadata(uint32_t number) { plain_metadata_ = number; }
  // An object of which nothing is encrypted: a cross-reference stream or the encryption dictionary.
  void AddExemptObject(uint32_t number) { exempt_.insert(number); }

  // Null for what is stored as it is.
  VUZE_CryptoHandler* ForStrings(uint32_t number) const;
  VUZE_CryptoHandler* ForStream(uint32_t number, const VUZE_Dictionary& dictionary) const;
  // Whether the data is under a crypt filter that ForStream does not undo, so that it must be left exactly as it is.
  bool IsOpaque(const VUZE_Dictionary& dictionary) const;

 private:
  VUZE_CryptoHandler* handler_ = nullptr;
  bool strings_ = true;
  bool streams_ = true;
  bool embedded_files_ = true;
  uint32_t plain_metadata_ = 0;
  std::unordered_set<uint32_t> exempt_;
};

// Whether this is a signature or time-stamp dictionary, whose "Contents" is never encrypted.
bool PDF_IsSignatureDictionary(const VUZE_Dictionary& dictionary);
// Gives object `number` its missing "Type" when `parent` is a signature field that names it as its value.
void PDF_CompleteSignatureType(VUZE_Dictionary& dictionary, uint32_t number, const VUZE_Dictionary* parent);
