#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "baselib/settings/data_exchange.h"

enum class EncryptionType { None = 0, Password = 1, Certificate = 2, RightsManagement = 3 };

struct CertificateSettings {
  std::string store;
  std::map<std::string, int> issuer_permissions;
  std::array<uint8_t, 256> key = {};
  // The recipients' enveloped data, one after the other; then their number and the size of each.
  std::vector<uint8_t> envelopes;
  int envelope_count = 0;
  std::vector<uint32_t> envelope_sizes;

  bool operator==(const CertificateSettings&) const = default;
};

// How the produced PDF is protected. Only the fields of the chosen type are stored.
struct SecuritySettings {
  EncryptionType type = EncryptionType::None;

  // Password and certificate.
  int algorithm = 2;
  bool encrypt_metadata = false;

  // Password.
  bool allow_text_access = false;
  bool allow_content_copy = false;
  int change_permission = 0;
  int print_permission = 0;
  bool use_open_password = false;
  bool use_permissions_password = false;
  std::wstring open_password;
  std::wstring permissions_password;

  CertificateSettings certificate;

  // Rights management.
  std::wstring rms_issuer;
  std::wstring rms_template;
  bool custom_template = false;
  int template_index = 0;
  bool to_ppdf = false;
  int issuer_number = 0;

  bool operator==(const SecuritySettings&) const = default;
};

// False without a document, and when the certificate's key or enveloped data is damaged.
[[nodiscard]] bool ReadSecuritySettings(const CBL_DataExchangePtr& document, SecuritySettings& settings);
// Keys of the other types stay as the document has them. False without a document.
bool WriteSecuritySettings(const CBL_DataExchangePtr& document, const SecuritySettings& settings);
