#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "core/xml/element_node.h"

namespace Localization {

// What a pack says of a dialog or of one of its controls. Lengths are pixels at 96 dots per inch.
struct WindowEntry {
  std::wstring text;
  // Each only when both of its numbers are usable.
  std::optional<POINT> position;
  std::optional<SIZE> size;
};

// The XML of a language pack. Texts come unescaped; whatever is missing comes empty.
class LanguagePack {
 public:
  // The root may be null.
  explicit LanguagePack(XmlElementPtr root = nullptr) : root_(std::move(root)) {}

  explicit operator bool() const { return root_ != nullptr; }

  std::wstring GetPackEntryText(UINT string_id, std::string_view group) const;
  WindowEntry GetDialogEntry(UINT dialog_id, std::string_view group) const;
  WindowEntry GetControlEntry(UINT dialog_id, int control_id, std::string_view group) const;
  // The face name and character set that the pack prefers.
  std::optional<LOGFONTW> GetPreferredFont() const;

 private:
  const CXML_ElementNode* FindEntry(std::string_view section, UINT id, std::string_view group) const;

  XmlElementPtr root_;
};

}  // namespace Localization
