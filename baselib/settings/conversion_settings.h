#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "baselib/settings/data_exchange.h"

// The sections of a setting, as records. Every reader and writer answers false, and does nothing, without a document.

struct GeneralSettings {
  int pdf_version = 0;
  int add_info = 0;
  std::wstring title;
  std::wstring subject;
  std::wstring author;
  std::wstring keywords;
  std::wstring creator;
  bool web_view = true;
  bool opt = false;

  bool operator==(const GeneralSettings&) const = default;
};

struct HeaderFooterSettings {
  bool enabled = false;
  uint8_t units = 0;
  float font_size = 10;
  int color = 0;
  float left_margin = 10;
  float right_margin = 10;
  float top_margin = 10;
  float bottom_margin = 10;
  std::wstring font_name;
  std::wstring header_left;
  std::wstring header_center;
  std::wstring header_right;
  std::wstring footer_left;
  std::wstring footer_center;
  std::wstring footer_right;

  bool operator==(const HeaderFooterSettings&) const = default;
};

struct WatermarkSettings {
  bool enabled = false;
  int16_t type = 1;
  int font_size = 10;
  bool relative_to_page = false;
  int color = 0;
  int rotation = 0;
  int text_opacity = 50;
  int image_rotation = 0;
  int image_opacity = 50;
  int units = 0;
  float x_offset = 10;
  float y_offset = 10;
  float width = 10;
  float height = 10;
  float scale = 50;
  std::wstring text;
  std::wstring image_path;
  std::wstring font_name;

  bool operator==(const WatermarkSettings&) const = default;
};

// The defaults are those of colour and grey images.
struct ImageCompressionSettings {
  int quality = 4;
  int algorithm = 4;
  int stretch_flag = 128;
  int target_ppi = 150;
  int source_ppi = 225;

  bool operator==(const ImageCompressionSettings&) const = default;
};

struct ImageSettings {
  ImageCompressionSettings color;
  ImageCompressionSettings gray;
  ImageCompressionSettings monochrome = {.quality = 32, .algorithm = 64, .target_ppi = 1200, .source_ppi = 1800};

  bool operator==(const ImageSettings&) const = default;
};

struct FontSettings {
  int embedding_mode = 0;
  int warning_mode = 0;
  std::vector<std::wstring> faces;

  bool operator==(const FontSettings&) const = default;
};

// These leave a field as it is when its key is missing. Font faces are appended.
bool ReadGeneralSettings(const CBL_DataExchangePtr& document, GeneralSettings& settings);
bool ReadImageSection(const CBL_DataExchangePtr& document, ImageCompressionSettings& settings,
                      std::string_view section);
bool ReadFontSettings(const CBL_DataExchangePtr& document, FontSettings& settings);

// These start from the defaults.
bool ReadHeaderFooterSettings(const CBL_DataExchangePtr& document, HeaderFooterSettings& settings);
bool ReadWatermarkSettings(const CBL_DataExchangePtr& document, WatermarkSettings& settings);
bool ReadImageSettings(const CBL_DataExchangePtr& document, ImageSettings& settings);

bool WriteGeneralSettings(const CBL_DataExchangePtr& document, const GeneralSettings& settings);
bool WriteHeaderFooterSettings(const CBL_DataExchangePtr& document, const HeaderFooterSettings& settings);
bool WriteWatermarkSettings(const CBL_DataExchangePtr& document, const WatermarkSettings& settings);
bool WriteImageSection(const CBL_DataExchangePtr& document, const ImageCompressionSettings& settings,
                       std::string_view section);
bool WriteImageSettings(const CBL_DataExchangePtr& document, const ImageSettings& settings);
bool WriteFontSettings(const CBL_DataExchangePtr& document, const FontSettings& settings);

// 0 when the key is missing; nothing without a document.
std::optional<int> ReadPDFStandard(const CBL_DataExchangePtr& document);
bool WritePDFStandard(const CBL_DataExchangePtr& document, int standard);
std::wstring ReadSettingDescription(const CBL_DataExchangePtr& document);
bool WriteSettingDescription(const CBL_DataExchangePtr& document, const std::wstring& description);
bool IsUSPTOSetting(const CBL_DataExchangePtr& document);
