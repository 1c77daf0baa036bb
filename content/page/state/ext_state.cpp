/*
 * Turns the entries of an ExtGState dictionary into fields of the general graphic state.
 * ApplyEntry takes one entry at a time and handles four keys by hand; the others are looked up in
 * tables that tie a key to a field. A table row can name a second key that takes precedence over
 * its own, and the whole dictionary is consulted for it, so the order of the entries does not
 * matter there. Blend modes and rendering intents are matched by the tags of their names, with a
 * default for unknown ones.
 */
#include "content/page/state/ext_state.h"

#include <algorithm>

#include "content/page/color/device_color.h"
#include "document/module_manager.h"
#include "document/objects/objects.h"

namespace {

constexpr size_t kMaxBlendModeName = 15;
constexpr uint32_t kUnsupportedBlendTypeError = 2;

// Color has to stay behind ColorDodge and ColorBurn: its row is matched without a length and would
// take their names too.
constexpr struct {
  CQX_ByteStringView name;
  QxBlendMode mode;
} kBlendModes[] = {
    {"Normal", QxBlendMode::Normal},
    {"Compatible", QxBlendMode::Normal},
    {"Multiply", QxBlendMode::Multiply},
    {"Screen", QxBlendMode::Screen},
    {"Overlay", QxBlendMode::Overlay},
    {"Darken", QxBlendMode::Darken},
    {"Lighten", QxBlendMode::Lighten},
    {"ColorDodge", QxBlendMode::ColorDodge},
    {"ColorBurn", QxBlendMode::ColorBurn},
    {"Color", QxBlendMode::Color},
    {"HardLight", QxBlendMode::HardLight},
    {"SoftLight", QxBlendMode::SoftLight},
    {"Difference", QxBlendMode::Difference},
    {"Exclusion", QxBlendMode::Exclusion},
    {"Hue", QxBlendMode::Hue},
    {"Saturation", QxBlendMode::Saturation},
    {"Luminosity", QxBlendMode::Luminosity},
};

// In the order of RenderIntent.
constexpr CQX_ByteStringView kIntentNames[] = {"RelativeColorimetric", "AbsoluteColorimetric", "Saturation",
                                               "Perceptual"};

template <class Field>
struct KeyedField {
  CQX_ByteStringView key;
  Field VUZE_ExtStateData::*field;
  CQX_ByteStringView overridden_by = {};
};

// OP stands twice, for stroke and for fill. With OP true and op false the stroke gets true and the
// fill false, whichever entry comes first.
constexpr KeyedField<bool> kFlags[] = {
    {"AIS", &VUZE_ExtStateData::alpha_is_shape}, {"SA", &VUZE_ExtStateData::stroke_adjustment},
    {"TK", &VUZE_ExtStateData::text_knockout},   {"OP", &VUZE_ExtStateData::stroke_overprint},
    {"op", &VUZE_ExtStateData::fill_overprint},  {"OP", &VUZE_ExtStateData::fill_overprint, "op"},
};
constexpr KeyedField<float> kAlphas[] = {{"CA", &VUZE_ExtStateData::stroke_alpha},
                                         {"ca", &VUZE_ExtStateData::fill_alpha}};
constexpr KeyedField<float> kTolerances[] = {{"FL", &VUZE_ExtStateData::flatness},
                                             {"SM", &VUZE_ExtStateData::smoothness}};
constexpr KeyedField<VUZE_Object*> kObjects[] = {
    {"TR", &VUZE_ExtStateData::transfer, "TR2"},
    {"TR2", &VUZE_ExtStateData::transfer},
    {"BG", &VUZE_ExtStateData::black_generation, "BG2"},
    {"BG2", &VUZE_ExtStateData::black_generation},
    {"UCR", &VUZE_ExtStateData::undercolor_removal, "UCR2"},
    {"UCR2", &VUZE_ExtStateData::undercolor_removal},
    {"HT", &VUZE_ExtStateData::halftone},
};

}  // namespace

QxBlendMode PDF_BlendModeFromName(CQX_ByteStringView name) {
  for (const auto& entry : kBlendModes) {
    // The three names that begin alike are told apart by their lengths.
    const bool needs_length = entry.mode == QxBlendMode::ColorDodge || entry.mode == QxBlendMode::ColorBurn;
    if (entry.name.GetTag() == name.GetTag() && (!needs_length || entry.name.size() == name.size()))
      return entry.mode;
  }
  if (const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get())
    manager->ReportError(kUnsupportedBlendTypeError, "Unsupported Blend Type");
  return QxBlendMode::Normal;
}

RenderIntent PDF_RenderIntentFromName(CQX_ByteStringView name) {
  const auto found = std::ranges::find_if(kIntentNames, [name](auto known) { return known.GetTag() == name.GetTag(); });
  // The index found is the enum's value, so Perceptual, at index 3, becomes RenderIntent 3.
  return found == std::end(kIntentNames) ? RenderIntent::RelativeColorimetric : RenderIntent(found - kIntentNames);
}

CQX_ByteStringView RenderIntentName(RenderIntent intent) {
  return kIntentNames[static_cast<size_t>(intent)];
}

// A name that is too long leaves the old mode and name in place without an error; an unknown one
// is stored as given, with the mode Normal.
void VUZE_ExtStateData::SetBlendMode(CQX_ByteStringView name) {
  if (name.size() > kMaxBlendModeName)
    return;
  blend_mode_name = name;
  blend_mode = PDF_BlendModeFromName(name);
}

void VUZE_ExtStateData::ApplyEntry(CQX_ByteStringView key, VUZE_Object& value, const VUZE_Dictionary& dictionary) {
  const auto apply = [&](const auto& fields, auto new_value) {
    // Does not stop at the first match, as one key may set two fields.
    for (const auto& entry : fields) {
      if (entry.key == key && (entry.overridden_by.empty() || !dictionary.KeyExist(entry.overridden_by)))
        this->*entry.field = new_value;
    }
  };
  if (key == "BM") {
    SetBlendMode(value.AsArray() ? value.AsArray()->GetStringViewAt(0) : value.GetStringView());
  } else if (key == "SMask") {
    // A value that is no dictionary, such as the name None, clears the mask. soft_mask_matrix is
    // not set here.
    soft_mask = value.AsDictionary();
  } else if (key == "RI") {
    intent = PDF_RenderIntentFromName(value.GetStringView());
  } else if (key == "OPM") {
    overprint_mode = value.GetInteger();
  } else {
    // At most one of the tables holds the key, so the other calls change nothing.
    apply(kFlags, value.GetInteger() != 0);
    apply(kAlphas, PDF_ClampUnit(value.GetNumber()));
    apply(kTolerances, value.GetNumber());
    // The field keeps a pointer to the value itself, which must outlive its use through this
    // state.
    apply(kObjects, value.GetStringView() == "Default" ? nullptr : &value);
  }
}
