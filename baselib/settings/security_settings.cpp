#include "baselib/settings/security_settings.h"

#include <algorithm>

#include "baselib/product/key_settings.h"
#include "baselib/settings/password_cipher.h"
#include "baselib/settings/section_fields.h"
#include "baselib/text/base64_text.h"
#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"

namespace {

constexpr std::string_view kSection = "PRT";

// The fields that are stored as they are. The type comes first, and chooses the rest.
void PlainFields(auto& settings, auto field) {
  field("EncryptType", settings.type);
  if (settings.type == EncryptionType::Password || settings.type == EncryptionType::Certificate) {
    field("ETMtdata", settings.encrypt_metadata);
    field("ETAlg", settings.algorithm);
  }
  if (settings.type == EncryptionType::Password) {
    field("TTAcc", settings.allow_text_access);
    field("CContext", settings.allow_content_copy);
    field("ChangeAllow", settings.change_permission);
    field("PrintAllow", settings.print_permission);
    field("bOpenPsw", settings.use_open_password);
    field("bPerPsw", settings.use_permissions_password);
  } else if (settings.type == EncryptionType::Certificate) {
    field("EVCount", settings.certificate.envelope_count);
    field("CertStore", settings.certificate.store);
  } else if (settings.type == EncryptionType::RightsManagement) {
    field("Issuer", settings.rms_issuer);
    field("Template", settings.rms_template);
    field("IsCusTemplate", settings.custom_template);
    field("TemplateIndex", settings.template_index);
    field("IsToPPDF", settings.to_ppdf);
    field("nIssuer", settings.issuer_number);
  }
}

std::map<std::string, int> ReadIssuerPermissions(const CXML_ElementNode* list) {
  std::map<std::string, int> permissions;
  for (const CXML_ElementNode* entry : ChildElements(list)) {
    const std::string issuer = WideToUtf8(GetXmlAttributeText(*entry, "issuer"));
    if (int value = 0; entry->GetTagName() == "Per" && !issuer.empty() && entry->GetAttributeInt("value", &value))
      permissions[issuer] = value;
  }
  return permissions;
}

std::vector<uint32_t> ReadEnvelopeSizes(const CXML_ElementNode* list, int expected_count) {
  std::vector<uint32_t> sizes;
  if (!list || list->ChildCount() != expected_count)
    return sizes;
  for (const CXML_ElementNode* entry : ChildElements(list)) {
    if (int size = 0; entry->GetTagName() == "eSize" && entry->GetAttributeInt("Value", &size))
      sizes.push_back(static_cast<uint32_t>(size));
  }
  return sizes;
}

bool ReadCertificate(CBL_DataExchange& document, CertificateSettings& certificate) {
  const std::optional<std::string> key = DecodeBase64(document.ReadByteString(kSection, "key"));
  if (!key || key->size() > certificate.key.size())
    return false;
  std::ranges::copy(*key, certificate.key.begin());
  const CXML_ElementNode& section = document.GetSection(kSection);
  certificate.issuer_permissions = ReadIssuerPermissions(FirstChildNamed(&section, "MtPer"));

  const std::optional<std::string> envelopes = DecodeBase64(document.ReadByteString(kSection, "ByteEv"));
  if (!envelopes || (!envelopes->empty() && std::ssize(*envelopes) != document.ReadInt(kSection, "EVSize", 0)))
    return false;
  certificate.envelopes.assign(envelopes->begin(), envelopes->end());
  certificate.envelope_sizes = ReadEnvelopeSizes(FirstChildNamed(&section, "EVSize"), certificate.envelope_count);
  return true;
}

CXML_ElementNode& EmptiedList(CBL_DataExchange& document, std::string_view tag) {
  CXML_ElementNode& list = FindOrAppendChild(document.GetSection(kSection), tag);
  list.DeleteChildren();
  return list;
}

void WriteCertificate(CBL_DataExchange& document, const CertificateSettings& certificate) {
  document.WriteByteString(kSection, "key", EncodeBase64(CQX_ByteStringView(certificate.key)));
  // Written even when empty: an older "ByteEv" would no longer fit its size.
  document.WriteInt(kSection, "EVSize", static_cast<int>(certificate.envelopes.size()));
  document.WriteByteString(kSection, "ByteEv", EncodeBase64(CQX_ByteStringView(certificate.envelopes)));
  if (!certificate.issuer_permissions.empty()) {
    CXML_ElementNode& list = EmptiedList(document, "MtPer");
    for (const auto& [issuer, value] : certificate.issuer_permissions) {
      CXML_ElementNode& entry = AppendChild(list, "Per");
      SetXmlAttribute(entry, "issuer", Utf8ToWide(issuer));
      SetXmlAttribute(entry, "value", value);
    }
  }
  if (!certificate.envelopes.empty() && !certificate.envelope_sizes.empty()) {
    CXML_ElementNode& list = EmptiedList(document, "EVSize");
    for (const uint32_t size : certificate.envelope_sizes)
      SetXmlAttribute(AppendChild(list, "eSize"), "Value", static_cast<int>(size));
  }
}

}  // namespace

bool ReadSecuritySettings(const CBL_DataExchangePtr& document, SecuritySettings& settings) {
  if (!document)
    return false;
  settings = {};
  PlainFields(settings, section_fields::Reader{*document, kSection});
  if (settings.type == EncryptionType::Password) {
    const std::string key = SettingPasswordKey();
    settings.open_password = DecryptSettingText(document->ReadString(kSection, "OpenPsw"), key);
    settings.permissions_password = DecryptSettingText(document->ReadString(kSection, "PerPsw"), key);
  }
  return settings.type != EncryptionType::Certificate || ReadCertificate(*document, settings.certificate);
}

bool WriteSecuritySettings(const CBL_DataExchangePtr& document, const SecuritySettings& settings) {
  if (!document)
    return false;
  PlainFields(settings, section_fields::Writer{*document, kSection});
  if (settings.type == EncryptionType::Password) {
    const std::string key = SettingPasswordKey();
    document->WriteString(kSection, "OpenPsw", EncryptSettingText(settings.open_password, key));
    document->WriteString(kSection, "PerPsw", EncryptSettingText(settings.permissions_password, key));
  } else if (settings.type == EncryptionType::Certificate) {
    WriteCertificate(*document, settings.certificate);
  }
  return true;
}
