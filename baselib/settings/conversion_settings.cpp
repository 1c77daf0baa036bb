#include "baselib/settings/conversion_settings.h"

#include "baselib/settings/section_fields.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr auto kGeneralFields = [](auto& settings, auto field) {
  field("PDFVersion", settings.pdf_version);
  field("bAddInfo", settings.add_info);
  field("sTitle", settings.title);
  field("sSubject", settings.subject);
  field("sAuthor", settings.author);
  field("sKeyWord", settings.keywords);
  field("sCreator", settings.creator);
  field("bWebView", settings.web_view);
  field("bOPT", settings.opt);
};

constexpr auto kHeaderFooterFields = [](auto& settings, auto field) {
  field("bAddHf", settings.enabled);
  field("HFUnits", settings.units);
  field("HFFontsize", settings.font_size);
  field("HFColor", settings.color);
  field("HFLeft", settings.left_margin);
  field("HFRight", settings.right_margin);
  field("HFTop", settings.top_margin);
  field("HFBottom", settings.bottom_margin);
  field("HFFontname", settings.font_name);
  field("HLeft", settings.header_left);
  field("HCenter", settings.header_center);
  field("HRight", settings.header_right);
  field("FLeft", settings.footer_left);
  field("FCenter", settings.footer_center);
  field("FRight", settings.footer_right);
};

constexpr auto kWatermarkFields = [](auto& settings, auto field) {
  field("bAddWM", settings.enabled);
  field("WMType", settings.type);
  field("WMFontSize", settings.font_size);
  field("WMRelative", settings.relative_to_page);
  field("WMColor", settings.color);
  field("WMRotation", settings.rotation);
  field("WMOp", settings.text_opacity);
  field("WMImgR", settings.image_rotation);
  field("WMImgOp", settings.image_opacity);
  field("WMUnits", settings.units);
  field("WMXoffset", settings.x_offset);
  field("WMYoffset", settings.y_offset);
  field("WMWidth", settings.width);
  field("WMHeight", settings.height);
  field("WMScale", settings.scale);
  field("WMText", settings.text);
  field("WMImgPath", settings.image_path);
  field("WMFontName", settings.font_name);
};

constexpr auto kImageFields = [](auto& settings, auto field) {
  field("compressQuality", settings.quality);
  field("compressAlg", settings.algorithm);
  field("StretchFlag", settings.stretch_flag);
  field("DestPPI", settings.target_ppi);
  field("SrcPPI", settings.source_ppi);
};

constexpr auto kFontModeFields = [](auto& settings, auto field) {
  field("FontEmbed", settings.embedding_mode);
  field("FontWarnMsg", settings.warning_mode);
};

bool ReadSection(const CBL_DataExchangePtr& document, std::string_view section, auto& record, auto fields) {
  if (document)
    fields(record, section_fields::Reader{*document, section});
  return document != nullptr;
}

bool ResetAndReadSection(const CBL_DataExchangePtr& document, std::string_view section, auto& record, auto fields) {
  if (document)
    record = {};
  return ReadSection(document, section, record, fields);
}

bool WriteSection(const CBL_DataExchangePtr& document, std::string_view section, const auto& record, auto fields) {
  if (document)
    fields(record, section_fields::Writer{*document, section});
  return document != nullptr;
}

}  // namespace

bool ReadGeneralSettings(const CBL_DataExchangePtr& document, GeneralSettings& settings) {
  return ReadSection(document, "General", settings, kGeneralFields);
}

bool WriteGeneralSettings(const CBL_DataExchangePtr& document, const GeneralSettings& settings) {
  return WriteSection(document, "General", settings, kGeneralFields);
}

bool ReadHeaderFooterSettings(const CBL_DataExchangePtr& document, HeaderFooterSettings& settings) {
  return ResetAndReadSection(document, "HF", settings, kHeaderFooterFields);
}

bool WriteHeaderFooterSettings(const CBL_DataExchangePtr& document, const HeaderFooterSettings& settings) {
  return WriteSection(document, "HF", settings, kHeaderFooterFields);
}

bool ReadWatermarkSettings(const CBL_DataExchangePtr& document, WatermarkSettings& settings) {
  return ResetAndReadSection(document, "WM", settings, kWatermarkFields);
}

bool WriteWatermarkSettings(const CBL_DataExchangePtr& document, const WatermarkSettings& settings) {
  return WriteSection(document, "WM", settings, kWatermarkFields);
}

bool ReadImageSection(const CBL_DataExchangePtr& document, ImageCompressionSettings& settings,
                      std::string_view section) {
  return ReadSection(document, section, settings, kImageFields);
}

bool WriteImageSection(const CBL_DataExchangePtr& document, const ImageCompressionSettings& settings,
                       std::string_view section) {
  return WriteSection(document, section, settings, kImageFields);
}

bool ReadImageSettings(const CBL_DataExchangePtr& document, ImageSettings& settings) {
  if (document)
    settings = {};
  return ReadImageSection(document, settings.color, "Image_C") &&
         ReadImageSection(document, settings.gray, "Image_G") &&
         ReadImageSection(document, settings.monochrome, "Image_M");
}

bool WriteImageSettings(const CBL_DataExchangePtr& document, const ImageSettings& settings) {
  return WriteImageSection(document, settings.color, "Image_C") &&
         WriteImageSection(document, settings.gray, "Image_G") &&
         WriteImageSection(document, settings.monochrome, "Image_M");
}

bool ReadFontSettings(const CBL_DataExchangePtr& document, FontSettings& settings) {
  if (!ReadSection(document, "Font", settings, kFontModeFields))
    return false;
  const std::wstring faces = document->ReadString("Font", "FFaces");
  for (size_t start = 0, end; (end = faces.find(L';', start)) != std::wstring::npos; start = end + 1)
    settings.faces.push_back(faces.substr(start, end - start));
  return true;
}

bool WriteFontSettings(const CBL_DataExchangePtr& document, const FontSettings& settings) {
  if (!WriteSection(document, "Font", settings, kFontModeFields))
    return false;
  document->WriteString("Font", "FFaces", JoinTerminated(settings.faces, L';'));
  return true;
}

std::optional<int> ReadPDFStandard(const CBL_DataExchangePtr& document) {
  return document ? std::optional(document->ReadInt("Standard", "PDFStandard", 0)) : std::nullopt;
}

bool WritePDFStandard(const CBL_DataExchangePtr& document, int standard) {
  if (document)
    document->WriteInt("Standard", "PDFStandard", standard);
  return document != nullptr;
}

std::wstring ReadSettingDescription(const CBL_DataExchangePtr& document) {
  return document ? document->ReadString("Description", "Desc") : L"";
}

bool WriteSettingDescription(const CBL_DataExchangePtr& document, const std::wstring& description) {
  if (document)
    document->WriteString("Description", "Desc", description);
  return document != nullptr;
}

bool IsUSPTOSetting(const CBL_DataExchangePtr& document) {
  return document && document->HasSection("USPTO");
}
