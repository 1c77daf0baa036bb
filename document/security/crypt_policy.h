#pragma once

#include <cstdint>

#include "document/objects/dictionary.h"

class VUZE_CryptoHandler;

// Which strings and streams of a file are encrypted (ISO 32000-1, 7.6.1 and 7.6.5). The reader and the writer ask the
// same policy, so that what one leaves alone the other does too.
class CryptPolicy {
 public:
  // For a file that is not encrypted.
  CryptPolicy() = default;
  // The handler is borrowed. Crypt filters are heeded only for the two built-in security handlers.
  CryptPolicy(VUZE_CryptoHandler* handler, const VUZE_Dictionary& encrypt_dict);

  VUZE_CryptoHandler* GetHandler() const { return handler_; }
  void SetHandler(VUZE_CryptoHandler* handler) { handler_ = handler; }
  // The catalog's metadata stream, when its data is not encrypted.
  void SetPlainMetadata(uint32_t number) { plain_metadata_ = number; }

  // Null for what is stored as it is.
  VUZE_CryptoHandler* ForStrings(uint32_t number) const;
  VUZE_CryptoHandler* ForStream(uint32_t number, const VUZE_Dictionary& dictionary) const;
  // Whether the data has a crypt filter of its own, so that it must be left exactly as it is.
  bool IsOpaque(const VUZE_Dictionary& dictionary) const;
  // False when nothing is encrypted by default, or embedded files are while other streams are not.
  bool DecryptsEverything() const { return streams_ || (strings_ && !embedded_files_); }

 private:
  VUZE_CryptoHandler* handler_ = nullptr;
  bool strings_ = true;
  bool streams_ = true;
  bool embedded_files_ = true;
  uint32_t plain_metadata_ = 0;
  uint32_t encrypt_dict_number_ = 0;
};

// Whether this is a signature or time-stamp dictionary, whose "Contents" is never encrypted.
bool PDF_IsSignatureDictionary(const VUZE_Dictionary& dictionary);
// Gives object `number` its missing "Type" when `parent` is a signature field that names it as its value.
void PDF_CompleteSignatureType(VUZE_Dictionary& dictionary, uint32_t number, const VUZE_Dictionary* parent);
