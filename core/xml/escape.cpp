#include "core/xml/escape.h"

CQX_WideStringView QxXmlEntityFor(QxWChar unit) {
  switch (unit) {
    case '"':
      return QX_WIDE("&quot;");
    case '&':
      return QX_WIDE("&amp;");
    case '\'':
      return QX_WIDE("&apos;");
    case '<':
      return QX_WIDE("&lt;");
    case '>':
      return QX_WIDE("&gt;");
    default:
      return {};
  }
}

namespace {

bool QxXmlNeedsEscape(QxWChar unit) {
  return unit < ' ' || !QxXmlEntityFor(unit).empty();
}

void AppendEscaped(QxWChar unit, CQX_Utf8Builder& out) {
  if (const CQX_WideStringView entity = QxXmlEntityFor(unit); !entity.empty())
    return out.AppendText(entity);
  for (const char c : {'&', '#', 'x', UpperHexDigit(unit >> 4), UpperHexDigit(unit), ';'})
    out.AppendChar(c);
}

}  // namespace

void QxXmlEscapeText(CQX_WideStringView text, CQX_Utf8Builder& out, bool raw) {
  for (size_t i = 0; i < text.size(); ++i) {
    const bool is_outer_space = text[i] == ' ' && (i == 0 || i + 1 == text.size());
    if (!raw && (is_outer_space || QxXmlNeedsEscape(text[i])))
      AppendEscaped(text[i], out);
    else
      out.AppendChar(text[i]);
  }
}

void QxXmlEscapeAttribute(CQX_WideStringView value, CQX_Utf8Builder& out) {
  for (const QxWChar unit : value) {
    if (unit == '"' || unit == '<' || unit == '&')
      AppendEscaped(unit, out);
    else
      out.AppendChar(unit);
  }
}
