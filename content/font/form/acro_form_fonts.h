#pragma once

#include "content/font/face/charsets.h"
#include "content/font/font.h"
#include "content/page/resource_ref.h"

// The fonts in the default resources of a document's interactive form.

// A font and its name among some resources. The font is null when none was found.
struct AliasedFont {
  ResourceRef<VUZE_Font> font;
  CQX_ByteString alias;
};

// The dictionary under the key, which is made when there is none.
VUZE_Dictionary& EnsureDict(VUZE_Dictionary& parent, CQX_ByteStringView key);
// The "Font" dictionary in the "DR" of the form or a widget, or null.
VUZE_Dictionary* DefaultFonts(const VUZE_Dictionary& form_or_widget);
// Enters a font in a "Font" dictionary, and answers its name there: `alias`, with a number added if that is another's.
CQX_ByteString EnterFont(VUZE_Document& document, VUZE_Dictionary& fonts, const VUZE_Font& font,
                         const CQX_ByteString& alias);

// Code 0 does not count: CID fonts answer it for what they lack.
bool HasCode(const VUZE_Font& font, QxWChar character);

// The character set of the system's code page.
Charset PDF_SystemDefaultCharset();

// The document's interactive form, made when it has none. A form without default resources gets Helvetica and the
// system's font, and a default appearance. Null for a document without a catalog.
VUZE_Dictionary* PDF_InitAcroForm(VUZE_Document& document);
// Answers the font's name in the form's default resources, where it is entered if need be.
CQX_ByteString PDF_AddAcroFormFont(VUZE_Document& document, VUZE_Dictionary& form, const VUZE_Font& font);
// A font of the form for the character set that can encode the character; failing that, an installed one is added.
AliasedFont PDF_AcroFormFontForCharset(VUZE_Document& document, Charset charset, QxWChar character);
