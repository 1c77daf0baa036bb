#include "content/font/form/field_text.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "content/font/form/field_attributes.h"
#include "content/font/form/text_operators.h"
#include "content/font/layout/variable_text.h"
#include "document/objects/objects.h"

namespace {

constexpr QxWChar kPasswordChar = '*';
constexpr float kComboButtonWidth = 9;
constexpr float kComboTextIndent = 1;
constexpr float kListFontSize = 12;
constexpr CPVT_Color kSelectionColor = {CPVT_Color::Kind::Rgb, {0, 0.2f, 0.443137f}};

// The two texts of an option that is an array, ISO 32000-1, table 231.
constexpr size_t kExportValue = 0;
constexpr size_t kDisplayText = 1;

// A variable text in a field's fonts.
class FieldLayout {
 public:
  FieldLayout(const FieldTextStyle& style, const CQX_RectF& plate, float font_size) : fonts_(style.fonts) {
    text_.AttachProvider(&provider_);
    text_.SetPlate(plate);
    text_.SetFontSize(font_size);
    text_.SetAutoFontSize(std::abs(font_size) < kLayoutTolerance);
  }

  VUZE_VariableText& text() { return text_; }

  // Answers the room that the text takes.
  CQX_RectF Load(CQX_WideStringView value) {
    text_.Prepare();
    text_.LoadText(value, static_cast<int>(Charset::Default));
    text_.LayoutAll();
    return text_.ContentRect();
  }

  float OffsetToMiddle() const { return (text_.ContentRect().Height() - text_.Plate().Height()) / 2; }

  CQX_ByteString Content(float y_offset, bool continuous = true) {
    return PDF_VariableTextContent(fonts_, text_.Iterator(), {0, y_offset}, continuous, text_.PasswordChar());
  }

 private:
  CPVT_FontMap& fonts_;
  CPVT_Provider provider_{fonts_};
  VUZE_VariableText text_;
};

CQX_ByteString TextBlock(const CPVT_Color& color, const CQX_ByteString& content) {
  return "BT\n" + PDF_ColorOperatorText(color, true) + content + "ET\n";
}

CQX_ByteString MarkedAsFieldText(const CQX_RectF* clip, const CQX_ByteString& content) {
  return "/Tx BMC\nq\n" + (clip ? RectOperatorText(*clip, "re\nW\nn\n") : CQX_ByteString()) + content + "Q\nEMC\n";
}

CQX_WideString TextOf(const VUZE_Object* object) {
  return object ? object->GetUnicodeText() : CQX_WideString();
}

CQX_WideString OptionText(const VUZE_Object* option, size_t element) {
  if (const auto* pair = ObjectCast<VUZE_Array>(option))
    return TextOf(pair->GetElementValue(element));
  return TextOf(ObjectCast<VUZE_String>(option));
}

CQX_ByteString TextFieldContent(const VUZE_Dictionary& widget, const FieldTextStyle& style) {
  const VUZE_Object* value = PDF_GetFieldValue(widget, "V");
  if (!value)
    return {};
  const uint32_t flags = GetFieldInteger(widget, "Ff");
  const bool multi_line = flags & field_flag::kMultiLine, is_comb = flags & field_flag::kComb;
  FieldLayout layout(style, style.client, style.font_size);
  VUZE_VariableText& text = layout.text();
  text.SetAlignment(TextAlignment(GetFieldInteger(widget, "Q")));
  text.SetMultiLine(multi_line);
  text.SetWordWrap(multi_line);
  text.SetPasswordChar(flags & field_flag::kPassword ? kPasswordChar : 0);
  is_comb ? text.SetCombCells(GetFieldInteger(widget, "MaxLen")) : text.SetMaxChars(GetFieldInteger(widget, "MaxLen"));

  const VUZE_Font& font = *style.fonts.FontAt(CPVT_FontMap::kDefaultIndex);
  const CQX_RectF extent =
      layout.Load(font.GetBaseFontName() == "Symbol" ? font.DecodeText(value->GetString()) : value->GetUnicodeText());
  const CQX_ByteString content = layout.Content(multi_line ? 0 : layout.OffsetToMiddle(), !is_comb);
  if (content.IsEmpty())
    return {};
  const bool overflows = extent.Width() > style.client.Width() || extent.Height() > style.client.Height();
  return MarkedAsFieldText(overflows ? &style.client : nullptr, TextBlock(style.color, content));
}

CQX_WideString ComboBoxText(const VUZE_Dictionary& widget) {
  const auto* options = ObjectCast<VUZE_Array>(PDF_GetFieldAttr(widget, "Opt"));
  if (const VUZE_Object* selection = PDF_GetFieldAttr(widget, "I")) {
    const VUZE_Array* indexes = selection->AsArray();
    if (!indexes || indexes->empty() || !options)
      return {};
    return OptionText(options->GetElementValue(indexes->GetIntegerAt(0)), kDisplayText);
  }
  const CQX_WideString value = TextOf(PDF_GetFieldAttr(widget, "V"));
  for (size_t i = 0; options && i < options->size(); ++i) {
    const VUZE_Array* pair = options->GetArrayAt(i);
    if (pair && pair->size() > kDisplayText && OptionText(pair, kExportValue) == value)
      return OptionText(pair, kDisplayText);
  }
  return value;
}

CQX_ByteString ComboBoxContent(const VUZE_Dictionary& widget, const FieldTextStyle& style) {
  CQX_RectF edit = style.client;
  edit.left += kComboTextIndent;
  edit.right -= kComboButtonWidth;
  edit.Normalize();
  FieldLayout layout(style, edit, style.font_size);
  layout.Load(ComboBoxText(widget));
  const CQX_ByteString content = layout.Content(layout.OffsetToMiddle());
  return content.IsEmpty() ? content : MarkedAsFieldText(&edit, TextBlock(style.color, content));
}

// Brings the first selected row into view and leaves no needless room below the last. Answers the top row.
int ScrollList(VUZE_Dictionary& widget, int row_count, int first_selected, float row_height, float box_height) {
  const int whole_row_height = SaturateToInt(row_height);
  const int64_t visible = whole_row_height > 0 ? SaturateToInt(box_height) / whole_row_height : 1;
  int64_t top = std::max(GetFieldInteger(widget, "TI"), 0);
  const auto scroll_to = [&](int64_t row) {
    top = std::max<int64_t>(row, 0);
    widget.SetAtInteger64("TI", top);
  };
  if (first_selected >= 0 && (top + visible <= first_selected || top > first_selected))
    scroll_to(first_selected);
  if (static_cast<float>(row_count - top + 1) * row_height < box_height)
    scroll_to(row_count - visible);
  return static_cast<int>(std::min<int64_t>(top, row_count));
}

CQX_ByteString ListBoxContent(VUZE_Dictionary& widget, const FieldTextStyle& style) {
  const auto* options = ObjectCast<VUZE_Array>(PDF_GetFieldAttr(widget, "Opt"));
  if (!options)
    return {};
  const auto* indexes = ObjectCast<VUZE_Array>(PDF_GetFieldAttr(widget, "I"));
  std::unordered_set<int> selected;
  for (size_t i = 0; indexes && i < indexes->size(); ++i)
    selected.insert(indexes->GetIntegerAt(i));

  const CQX_RectF& client = style.client;
  FieldLayout row(style, {client.left, client.right, 0, 0},
                  std::abs(style.font_size) < kLayoutTolerance ? kListFontSize : style.font_size);
  const int top = ScrollList(widget, options->GetCount(), selected.empty() ? -1 : indexes->GetIntegerAt(0),
                             row.Load(OptionText(options->GetElementValue(0), kExportValue)).Height(), client.Height());
  CQX_ByteString rows;
  float y = client.top;
  for (int i = top; i < options->GetCount() && client.bottom - y < kLayoutTolerance; ++i) {
    const VUZE_Object* option = options->GetElementValue(i);
    if (!option || option->Is<VUZE_Null>())
      continue;
    const float height = row.Load(OptionText(option, kDisplayText)).Height();
    if (selected.contains(i)) {
      rows += "q\n" + PDF_ColorOperatorText(kSelectionColor, true) +
              OperatorText({client.left, y - height, client.Width(), height}, "re f\nQ\n");
    }
    rows += TextBlock(selected.contains(i) ? CPVT_Color::Gray(1) : style.color, row.Content(y));
    y -= height;
  }
  return rows.IsEmpty() ? rows : MarkedAsFieldText(&client, rows);
}

}  // namespace

CQX_ByteString FieldTextContent(FieldKind kind, VUZE_Dictionary& widget, const FieldTextStyle& style) {
  if (kind == FieldKind::Text)
    return TextFieldContent(widget, style);
  return kind == FieldKind::ComboBox ? ComboBoxContent(widget, style) : ListBoxContent(widget, style);
}
