#pragma once

#include <string>
#include <string_view>

#include "baselib/settings/data_exchange.h"

// A record lists its keys once, as calls `field("Key", record.member)`, and is handed one of these two.
namespace section_fields {

// A field keeps its value when the key is missing.
struct Reader {
  CBL_DataExchange& document;
  std::string_view section;

  void operator()(std::string_view key, std::wstring& value) const { value = document.ReadString(section, key, value); }
  void operator()(std::string_view key, std::string& value) const {
    value = document.ReadByteString(section, key, value);
  }
  void operator()(std::string_view key, float& value) const { value = document.ReadFloat(section, key, value); }
  template <class Integer>
  void operator()(std::string_view key, Integer& value) const {
    value = static_cast<Integer>(document.ReadInt(section, key, static_cast<int>(value)));
  }
};

struct Writer {
  CBL_DataExchange& document;
  std::string_view section;

  void operator()(std::string_view key, const std::wstring& value) const { document.WriteString(section, key, value); }
  void operator()(std::string_view key, const std::string& value) const {
    document.WriteByteString(section, key, value);
  }
  void operator()(std::string_view key, float value) const { document.WriteFloat(section, key, value); }
  template <class Integer>
  void operator()(std::string_view key, Integer value) const {
    document.WriteInt(section, key, static_cast<int>(value));
  }
};

}  // namespace section_fields
