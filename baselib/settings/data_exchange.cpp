#include "baselib/settings/data_exchange.h"

#include <windows.h>

#include "baselib/settings/setting_signature.h"
#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"

namespace {

// Not true for a file that merely cannot be reached: starting anew would later overwrite it.
bool IsMissing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
    return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool CBL_DataExchange::LoadFile(std::wstring path) {
  if (path.empty())
    return false;
  Close();
  if (IsMissing(path)) {
    Root();
  } else {
    const std::optional<std::string> file = ReadTextFile(path);
    if (!file)
      return false;
    if (const std::optional<std::string_view> xml = VerifiedSettingText(*file))
      root_ = CXML_ElementNode::Parse(xml->data(), xml->size());
  }
  path_ = std::move(path);
  return IsLoaded();
}

bool CBL_DataExchange::SaveFile(const std::wstring& path) const {
  const std::string xml = GetText();
  return !xml.empty() && WriteSignedSettingFile(path.empty() ? path_ : path, xml);
}

void CBL_DataExchange::Close() {
  root_.reset();
  path_.clear();
}

std::string CBL_DataExchange::GetText() const {
  CQX_ByteString xml;
  return root_ && root_->Serialize(xml) ? std::string(xml.AsView()) : std::string();
}

CXML_ElementNode& CBL_DataExchange::Root() {
  if (!root_)
    root_ = MakeElement("QXHalvaneData");
  return *root_;
}

CXML_ElementNode& CBL_DataExchange::GetSection(std::string_view section) {
  return FindOrAppendChild(Root(), section);
}

bool CBL_DataExchange::HasSection(std::string_view section) {
  return FirstChildNamed(&Root(), section) != nullptr;
}

std::wstring CBL_DataExchange::ReadString(std::string_view section, std::string_view key,
                                          const std::wstring& fallback) {
  const std::wstring text = GetXmlAttributeText(GetSection(section), key);
  return text.empty() ? fallback : text;
}

std::string CBL_DataExchange::ReadByteString(std::string_view section, std::string_view key,
                                             const std::string& fallback) {
  const std::wstring text = ReadString(section, key);
  return text.empty() ? fallback : WideToUtf8(text);
}

int CBL_DataExchange::ReadInt(std::string_view section, std::string_view key, int fallback) {
  int value = fallback;
  GetSection(section).GetAttributeInt(key, &value);
  return value;
}

float CBL_DataExchange::ReadFloat(std::string_view section, std::string_view key, float fallback) {
  float value = fallback;
  GetSection(section).GetAttributeFloat(key, &value);
  return value;
}

void CBL_DataExchange::WriteString(std::string_view section, std::string_view key, std::wstring_view value) {
  SetXmlAttribute(GetSection(section), key, value);
}

void CBL_DataExchange::WriteByteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteString(section, key, Utf8ToWide(value));
}

void CBL_DataExchange::WriteInt(std::string_view section, std::string_view key, int value) {
  SetXmlAttribute(GetSection(section), key, value);
}

void CBL_DataExchange::WriteFloat(std::string_view section, std::string_view key, float value) {
  SetXmlAttribute(GetSection(section), key, value);
}

CBL_DataExchangePtr CreateDataExchange(const std::wstring& path) {
  auto document = std::make_unique<CBL_DataExchange>();
  document->LoadFile(path);
  return document;
}
