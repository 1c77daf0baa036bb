#include "baselib/lang/language_pack.h"

#include <cwchar>

#include "baselib/win/wide_text.h"
#include "baselib/xml/element_access.h"

namespace Localization {
namespace {

// The first backslash that starts no escape ends all unescaping.
std::wstring Unescape(std::wstring text) {
  constexpr std::wstring_view kLetters = L"tnr";
  constexpr std::wstring_view kMeanings = L"\t\n\r";
  for (size_t at = text.find(L'\\'); at != std::wstring::npos; at = text.find(L'\\', at)) {
    const size_t escape = kLetters.find(text[at + 1]);
    if (escape == std::wstring_view::npos)
      break;
    text.replace(at, 2, 1, kMeanings[escape]);
  }
  return text;
}

std::optional<int> ReadPixels(const CXML_ElementNode& element, std::string_view name, int minimum) {
  const std::wstring text = GetXmlAttributeText(element, name);
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  return end != text.c_str() && value >= minimum && value <= SHRT_MAX ? std::optional<int>(value) : std::nullopt;
}

WindowEntry ParseDialogEntry(const CXML_ElementNode* element) {
  WindowEntry entry;
  if (!element)
    return entry;
  entry.text = Unescape(GetXmlAttributeText(*element, "text"));
  if (const auto left = ReadPixels(*element, "left", 0), top = ReadPixels(*element, "top", 0); left && top)
    entry.position = POINT{*left, *top};
  if (const auto width = ReadPixels(*element, "width", 1), height = ReadPixels(*element, "height", 1); width && height)
    entry.size = SIZE{*width, *height};
  return entry;
}

const CXML_ElementNode* FindChildById(const CXML_ElementNode* parent, const std::wstring& id) {
  for (const CXML_ElementNode* child : ChildElements(parent)) {
    if (GetXmlAttributeText(*child, "id") == id)
      return child;
  }
  return nullptr;
}

// Controls may be grouped to any depth that the parser allows. One without a "text" attribute is not moved either.
std::optional<WindowEntry> FindControl(const CXML_ElementNode* parent, const std::wstring& id) {
  if (const CXML_ElementNode* control = FindChildById(parent, id)) {
    const WindowEntry entry = ParseDialogEntry(control);
    const bool usable = !entry.text.empty() || (control->HasAttribute("text") && entry.position && entry.size);
    return usable ? std::optional(entry) : std::nullopt;
  }
  for (const CXML_ElementNode* child : ChildElements(parent)) {
    if (std::optional<WindowEntry> entry = FindControl(child, id))
      return entry;
  }
  return std::nullopt;
}

}  // namespace

const CXML_ElementNode* LanguagePack::FindEntry(std::string_view section, UINT id, std::string_view group) const {
  const CXML_ElementNode* parent = group.empty() ? root_.get() : FirstChildNamed(root_.get(), group);
  return FindChildById(FirstChildNamed(parent, section), std::to_wstring(id));
}

std::wstring LanguagePack::GetPackEntryText(UINT string_id, std::string_view group) const {
  const CXML_ElementNode* entry = FindEntry("Strings", string_id, group);
  return entry ? Unescape(GetXmlAttributeText(*entry, "text")) : L"";
}

WindowEntry LanguagePack::GetDialogEntry(UINT dialog_id, std::string_view group) const {
  return ParseDialogEntry(FindEntry("Dialogs", dialog_id, group));
}

WindowEntry LanguagePack::GetControlEntry(UINT dialog_id, int control_id, std::string_view group) const {
  return FindControl(FindEntry("Dialogs", dialog_id, group), std::to_wstring(control_id)).value_or(WindowEntry());
}

std::optional<LOGFONTW> LanguagePack::GetPreferredFont() const {
  const CXML_ElementNode* preferred = FirstChildNamed(FirstChildNamed(root_.get(), "Font"), "PreFont");
  if (!preferred)
    return std::nullopt;
  LOGFONTW font = {};
  CopyTerminated(GetXmlAttributeText(*preferred, "FaceName"), font.lfFaceName, LF_FACESIZE);
  const std::wstring charset = GetXmlAttributeText(*preferred, "Charset");
  font.lfCharSet = static_cast<BYTE>(charset.empty() ? DEFAULT_CHARSET : ParseLeadingInt(charset));
  return font;
}

}  // namespace Localization
