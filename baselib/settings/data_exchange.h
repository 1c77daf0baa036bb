#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/xml/element_node.h"

// A settings document: XML with one element per section and one attribute per key, signed on disk.
// Reading a section that is missing adds an empty one.
class CBL_DataExchange {
 public:
  // A missing file starts a new document. A file that is unsigned, altered or not XML is refused: reads then give
  // their defaults, and its path is remembered all the same. An empty path changes nothing.
  bool LoadFile(std::wstring path);
  bool Reload() { return LoadFile(path_); }
  // An empty path means the remembered one, which never changes here. On failure the old file is left as it was.
  [[nodiscard]] bool SaveFile(const std::wstring& path = {}) const;
  void Close();

  bool IsLoaded() const { return root_ != nullptr; }
  const std::wstring& path() const { return path_; }
  // The XML without a signature; empty without a document.
  std::string GetText() const;

  CXML_ElementNode& GetSection(std::string_view section);
  bool HasSection(std::string_view section);

  // An empty text reads as the fallback. Byte strings are UTF-8.
  std::wstring ReadString(std::string_view section, std::string_view key, const std::wstring& fallback = {});
  std::string ReadByteString(std::string_view section, std::string_view key, const std::string& fallback = {});
  int ReadInt(std::string_view section, std::string_view key, int fallback);
  float ReadFloat(std::string_view section, std::string_view key, float fallback);

  void WriteString(std::string_view section, std::string_view key, std::wstring_view value);
  void WriteByteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInt(std::string_view section, std::string_view key, int value);
  void WriteFloat(std::string_view section, std::string_view key, float value);

 private:
  CXML_ElementNode& Root();

  XmlElementPtr root_;
  std::wstring path_;
};

using CBL_DataExchangePtr = std::unique_ptr<CBL_DataExchange>;

// A document, never null, into which the path has been loaded as far as that was possible.
CBL_DataExchangePtr CreateDataExchange(const std::wstring& path);
// The same into an existing holder.
inline void OpenDataExchange(CBL_DataExchangePtr& holder, const std::wstring& path) {
  holder = CreateDataExchange(path);
}
[[nodiscard]] inline bool SaveDataExchange(const CBL_DataExchangePtr& holder, const std::wstring& path = {}) {
  return holder && holder->SaveFile(path);
}
inline void ReleaseDataExchange(CBL_DataExchangePtr& holder) {
  holder.reset();
}
