#include "document/security/envelope_decoder.h"

bool PDF_DecodeEnvelopedData(const uint8_t* /*data*/, uint32_t /*size*/, uint8_t* /*content*/,
                             uint32_t* /*content_length*/) {
  return false;
}
