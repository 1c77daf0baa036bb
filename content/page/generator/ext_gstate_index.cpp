/*
 * Picks the ExtGState dictionary that turns one general state into another, and makes one only
 * where no known one fits. A table gives each property its keys and the functions that compare,
 * hash and write its field, and a property set has one bit for each row. The first request that
 * needs a dictionary registers those in the resources; the ones made later join them. Candidates
 * are looked up by the hash of the wanted state, then checked for equal values and for setting all
 * that changes.
 */
#include "content/page/generator/ext_gstate_index.h"

#include <algorithm>
#include <functional>

#include "content/page/generator/resource_naming.h"
#include "document/document.h"

namespace content {
namespace {

using State = VUZE_ExtStateData;
using PropertySet = ExtGStateIndex::PropertySet;

// The field's type picks the PDF type. What remains are pointers, and a null one is written as a
// name: None for SMask, Default for the others.
template <class Value>
void SetExtGStateValue(VUZE_Dictionary& dict, CQX_ByteStringView key, const Value& value, VUZE_Document& document) {
  if constexpr (std::is_same_v<Value, CQX_ByteString>)
    dict.SetAtName(key, value);
  else if constexpr (std::is_same_v<Value, bool>)
    dict.SetAtBoolean(key, value);
  else if constexpr (std::is_same_v<Value, float>)
    dict.SetAtNumber(key, value);
  else if constexpr (std::is_same_v<Value, int32_t>)
    dict.SetAtInteger(key, value);
  else if (value)
    dict.SetAt(key, *value, document.GetStore());
  else
    dict.SetAtName(key, key == "SMask" ? "None" : "Default");
}

struct Property {
  CQX_ByteStringView key;
  // A further key that sets the property.
  CQX_ByteStringView other_key;
  bool (*differs)(const State&, const State&);
  size_t (*hash)(const State&);
  void (*write)(VUZE_Dictionary&, CQX_ByteStringView key, const State&, VUZE_Document&);
};

template <auto kField>
constexpr Property MakeProperty(CQX_ByteStringView key, CQX_ByteStringView other_key = {}) {
  return {key, other_key, [](const State& a, const State& b) { return a.*kField != b.*kField; },
          [](const State& state) { return std::hash<std::remove_cvref_t<decltype(state.*kField)>>()(state.*kField); },
          [](VUZE_Dictionary& dict, CQX_ByteStringView name, const State& state, VUZE_Document& document) {
            SetExtGStateValue(dict, name, state.*kField, document);
          }};
}

// The index of SMask in the table below; the two must move together.
constexpr size_t kSoftMask = 1;
// A dictionary with OP alone sets both overprints, so OP counts for the fill's property as well.
constexpr Property kProperties[ExtGStateIndex::kPropertyCount] = {
    MakeProperty<&State::blend_mode_name>("BM"),      MakeProperty<&State::soft_mask>("SMask"),
    MakeProperty<&State::stroke_alpha>("CA"),         MakeProperty<&State::fill_alpha>("ca"),
    MakeProperty<&State::alpha_is_shape>("AIS"),      MakeProperty<&State::transfer>("TR2", "TR"),
    MakeProperty<&State::text_knockout>("TK"),        MakeProperty<&State::stroke_overprint>("OP"),
    MakeProperty<&State::fill_overprint>("op", "OP"), MakeProperty<&State::overprint_mode>("OPM"),
};

template <class Predicate>
PropertySet PropertiesWhere(Predicate&& holds) {
  PropertySet set;
  for (size_t i = 0; i < set.size(); ++i)
    set[i] = holds(kProperties[i]);
  return set;
}

PropertySet GeneralStateDiffers(const State& a, const State& b) {
  return PropertiesWhere([&](const Property& property) { return property.differs(a, b); });
}

bool ExtGStateMatches(const State& dictionary, const State& wanted) {
  return GeneralStateDiffers(dictionary, wanted).none();
}

bool ExtGStateCoversChanges(PropertySet set_by_dictionary, PropertySet changes) {
  return (changes & ~set_by_dictionary).none();
}

// The soft mask's matrix has no row in the table, so states that differ only in it hash and
// compare as equal.
size_t HashGeneralState(const State& state) {
  size_t hash = 0;
  for (const Property& property : kProperties)
    hash = hash * 33 + property.hash(state);
  return hash;
}

}  // namespace

CQX_ByteString ExtGStateIndex::GetExtGStateName(const State* current, const State& next) {
  // An unknown state counts as changed throughout, so only a dictionary that sets every property
  // will do.
  PropertySet changes = current ? GeneralStateDiffers(*current, next) : ~PropertySet();
  // The same mask under another matrix has to be set again.
  if (current && next.soft_mask && current->soft_mask_matrix != next.soft_mask_matrix)
    changes.set(kSoftMask);
  if (changes.none())
    return {};
  if (!std::exchange(knows_resources_, true))
    RegisterExtGStates();
  // A dictionary with only CA 0.5 serves where the next state is initial but for that CA, and only
  // CA changes. If ca also goes from 0.5 back to 1, the states still match, but the dictionary
  // does not set ca, which would stay 0.5.
  for (const Record& record : records_by_hash_[HashGeneralState(next)]) {
    if (ExtGStateMatches(record.state, next) && ExtGStateCoversChanges(record.sets, changes))
      return record.name;
  }
  // A dictionary that set no soft mask again where none is in force leaves one alone that the content is drawn under,
  // as a pattern's cell is in poppler, which a dictionary that set it to None would clear.
  PropertySet sets = ~PropertySet();
  if (current && !current->soft_mask && !next.soft_mask)
    sets.reset(kSoftMask);
  return CreateExtGState(next, sets);
}

void ExtGStateIndex::RegisterExtGStates() {
  // An empty name is passed over, as GetExtGStateName returns one to say that no dictionary is
  // needed.
  for (const auto& [name, entry] : ResourceEntries(holder_, ResourceType::ExtGState)) {
    if (const auto* dict = ObjectCast<VUZE_Dictionary>(entry->GetDirect()); dict && !name.empty())
      RegisterExtGState(name, *dict);
  }
  // After the form's own, which thereby come first.
  ForEachBorrowedResource(holder_, ResourceType::ExtGState, [&](const CQX_ByteString& name, const VUZE_Object& entry) {
    if (const auto* dict = ObjectCast<VUZE_Dictionary>(&entry); dict && !name.empty())
      RegisterExtGState(name, *dict);
    return true;
  });
}

void ExtGStateIndex::RegisterExtGState(const CQX_ByteString& name, const VUZE_Dictionary& dict) {
  Record record{name, {}, {}};
  for (const auto& entry : dict) {
    VUZE_Object* value = entry.value->GetDirect();
    // In PDF a null value means the same as an absent key.
    if (entry.key == "Type" || !value || value->Is<VUZE_Null>())
      continue;
    const PropertySet sets = PropertiesWhere(
        [&](const Property& property) { return entry.key == property.key || entry.key == property.other_key; });
    // A key without a row, such as LW, would change something that the caller is not told of, so
    // the whole dictionary stays unregistered.
    if (sets.none())
      return;
    record.sets |= sets;
    record.state.ApplyEntry(entry.key, *value, dict);
  }
  records_by_hash_[HashGeneralState(record.state)].push_back(std::move(record));
}

CQX_ByteString ExtGStateIndex::CreateExtGState(const State& state, PropertySet sets) {
  VUZE_Document& document = *holder_.document();
  VUZE_Dictionary& dict = *document.GetStore().Adopt(PDF_NewDictionary());
  for (size_t i = 0; i < kPropertyCount; ++i) {
    // The row's first key is the one written: TR2 and not TR, since only TR2 may be Default.
    if (sets[i])
      kProperties[i].write(dict, kProperties[i].key, state, document);
  }
  CQX_ByteString name = PDF_NewResourceName(holder_, dict, ResourceType::ExtGState);
  records_by_hash_[HashGeneralState(state)].push_back({name, state, sets});
  return name;
}

}  // namespace content
