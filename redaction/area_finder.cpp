#include "redaction/area_finder.h"

#include <algorithm>
#include <functional>

#include "content/page/objects/path_object.h"
#include "content/page/structure/struct_tree_root.h"
#include "document/document.h"
#include "redaction/area_index.h"
#include "redaction/geometry/finite.h"
#include "redaction/refusal.h"

namespace redaction {
namespace {

// A tagged figure that has an alternate text and begins with marked content.
struct NamedFigure {
  CQX_ByteString name;
  int32_t mcid;
  // Null when the tree does not say.
  const VUZE_Dictionary* page;
};

// Every named figure below the root's kids. The tree makes one node of each object, so the walk ends.
std::vector<NamedFigure> CollectFigureMcids(VUZE_Document& document) {
  struct Visit {
    VUZE_StructElement* element;
    const VUZE_Dictionary* page;
  };
  const std::unique_ptr<VUZE_StructTreeRoot> tree = VUZE_StructTreeRoot::Open(document, false, true);
  std::vector<Visit> pending;
  for (int i = 0; tree && i < tree->RootKidCount(); ++i) {
    if (VUZE_StructElement* kid = tree->RootKid(i))
      pending.push_back({kid, kid->GetDict()->GetDict("Pg")});
  }

  std::vector<NamedFigure> figures;
  while (!pending.empty()) {
    const Visit parent = pending.back();
    pending.pop_back();
    for (int i = 0; i < parent.element->KidCount(); ++i) {
      VUZE_StructTreeEntity* entity = parent.element->Kid(i);
      VUZE_StructElement* kid = entity ? entity->AsElement() : nullptr;
      if (!kid)
        continue;
      const VUZE_Dictionary& dict = *kid->GetDict();
      const VUZE_Dictionary* page = dict.GetDict("Pg") ? dict.GetDict("Pg") : parent.page;
      if (dict.GetStringView("S") == "Figure") {
        const VUZE_Array* content = dict.GetArray("K");
        if (!content || content->empty())
          continue;
        if (ObjectCast<VUZE_Number>(content->GetElementValue(0)) && !dict.GetStringView("Alt").empty())
          figures.push_back({dict.GetString("Alt"), content->GetIntegerAt(0), page});
      }
      pending.push_back({kid, page});
    }
  }
  return figures;
}

// A "Count" that is too small hides pages from the search, but not from every reader. Null when none is hidden.
const VUZE_Dictionary* FindUnlistedPage(VUZE_Document& document) {
  std::set<const VUZE_Dictionary*> seen;
  for (int index = 0; index < document.GetPageCount(); ++index)
    seen.insert(document.GetPage(index));
  for (std::vector<const VUZE_Dictionary*> pending = {document.GetRoot()->GetDict("Pages")}; !pending.empty();) {
    const VUZE_Dictionary* node = pending.back();
    pending.pop_back();
    if (!node || !seen.insert(node).second)
      continue;
    const VUZE_Array* kids = node->GetArray("Kids");
    if (!kids && node->KeyExist("Contents"))
      return node;
    for (size_t i = 0; kids && i < kids->size(); ++i)
      pending.push_back(kids->GetDictAt(i));
  }
  return nullptr;
}

class AreaFinder {
 public:
  AreaFinder(VUZE_Document& document, uint32_t marker_color) : document_(document), marker_color_(marker_color) {}

  MarkedPages FindAreasByColor() {
    Restart();
    for (int index = 0; index < document_.GetPageCount(); ++index)
      SearchPage(index, nullptr);
    return std::move(pages_);
  }

  MarkedPages FindAreasByStructure(const RedactionNames& requested) {
    const std::vector<NamedFigure> figures = CollectFigureMcids(document_);
    size_t expected = 0, found = 0;
    for (const auto& [number, names] : requested) {
      expected += names.size();
      if (number < 1 || number > document_.GetPageCount())
        continue;
      const VUZE_Dictionary* page = document_.GetPage(number - 1);
      std::set<int32_t> mcids;
      std::set<CQX_ByteString> names_found;
      for (const NamedFigure& figure : figures) {
        if ((!figure.page || figure.page == page) && names.contains(figure.name)) {
          mcids.insert(figure.mcid);
          names_found.insert(figure.name);
        }
      }
      found += mcids.size();
      // Where a figure is missing, any marker of the page may be the one that was meant.
      SearchPage(number - 1, names_found.size() < names.size() ? nullptr : &mcids);
    }
    if (found == 0 || area_count_ < std::max(expected, found))
      return FindAreasByColor();
    return std::move(pages_);
  }

 private:
  void Restart() {
    pages_.clear();
    searched_.clear();
  }

  bool IsMarker(const VUZE_PathObject& path) const {
    if (!path.color_state || path.color_state->fill.value.IsPattern())
      return false;
    const std::optional<Rgb255> color = path.color_state->fill.value.ToRGB255();
    return color && color->Packed() == marker_color_;
  }

  static int32_t McidOf(const VUZE_GraphicsObject& object) {
    return object.marks() ? object.marks()->FindMCID() : VUZE_ContentMarks::kNoMcid;
  }

  void SearchPage(int index, const std::set<int32_t>* mcids) try {
    SearchReadPage(index, mcids);
  } catch (Refusal& failure) {
    failure.SetPage(index + 1);
    throw;
  }

  // Takes the page's markers, or only those that lie in the marked content of `mcids`. A page whose content is damaged
  // is left as it is when what can be read of it holds no marker: no viewer shows more of it.
  void SearchReadPage(int index, const std::set<int32_t>* mcids) {
    VUZE_Dictionary* dict = document_.GetPage(index);
    if (!dict)
      throw Refusal("a page cannot be found in the page tree");
    if (!searched_.insert(dict).second)
      return;
    MarkedPage marked = {std::make_unique<VUZE_Page>(), {}};
    marked.page->BindPageDict(document_, dict, /*create_render_cache=*/false);
    marked.page->ParseAll();
    const ParseIssues& issues = marked.page->issues;
    const bool is_damaged = issues.LostOnlyDamagedData();
    if (!marked.page->IsFullyParsed() || (issues.lost_content && !is_damaged))
      RefuseIncomplete(*marked.page);
    RequirePrecise(*marked.page);

    // Counted first, so that the areas and the set are made once at their size.
    std::vector<const VUZE_PathObject*> markers;
    for (const VUZE_GraphicsObject& object : marked.page->objects()) {
      const auto* path = object.As<VUZE_PathObject>();
      if (path && IsMarker(*path) && (!mcids || mcids->contains(McidOf(object))))
        markers.push_back(path);
    }
    marked.areas.reserve(markers.size());
    marked.filling_markers.reserve(markers.size());
    for (const VUZE_PathObject* path : markers) {
      if (std::optional<CRedactionArea> area = MakeArea(*path)) {
        marked.areas.push_back(std::move(*area));
        if (!path->stroke)
          marked.filling_markers.insert(path);
      }
    }
    area_count_ += marked.areas.size();
    if (is_damaged && !marked.areas.empty())
      RefuseIncomplete(*marked.page);
    marked.index = DropCoveredAreas(marked.areas);
    if (!marked.areas.empty())
      pages_.emplace(index, std::move(marked));
  }

  VUZE_Document& document_;
  const uint32_t marker_color_;
  MarkedPages pages_;
  std::set<const VUZE_Dictionary*> searched_;
  size_t area_count_ = 0;
};

}  // namespace

MarkedPages FindAreas(VUZE_Document& document, uint32_t marker_color, const RedactionNames* names) {
  if (const VUZE_Dictionary* page = FindUnlistedPage(document))
    throw Refusal("a page is hidden by a wrong page count", page->GetObjNum());
  AreaFinder finder(document, marker_color);
  return names ? finder.FindAreasByStructure(*names) : finder.FindAreasByColor();
}

}  // namespace redaction
