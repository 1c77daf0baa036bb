/*
 * Builds, on demand, the automation objects that an add-in sees as Visio. Application leads to the
 * document, page, add-in and event objects; their members, a page's apart, read the model's fields
 * when called, so a test's later change shows through. Object wraps the members of them all, which
 * lets failing_member break one by name. What the add-in stores lands in the same fields, and
 * FireEvent calls the sinks that AddAdvise put there.
 */
#include "tests/standins/visio/visio_model.h"

namespace standin {
namespace {

constexpr int kSaveAsCommand = 1005;

Member Property(const wchar_t* name, std::function<Variant()> read) {
  return {name, [read](const Arguments&) { return read(); }};
}

Member Method(const wchar_t* name, std::function<void(const Arguments&)> run) {
  return {name, [run](const Arguments& arguments) {
            run(arguments);
            return Variant();
          }};
}

// Visio's own truth values and counts are 16-bit integers.
Variant Short(size_t value) {
  // True becomes 1 here, not the -1 of an automation Boolean.
  return static_cast<short>(value);
}

}  // namespace

Automation VisioModel::Application() {
  return Object({
      Property(L"Version", [this] { return version; }),
      Property(L"ActiveDocument", [this] { return Variant((document ? DocumentObject() : Automation()).get()); }),
      Property(L"ActivePage",
               [this] { return Variant((document ? PageObject(document->active_page) : Automation()).get()); }),
      Property(L"COMAddIns", [this] { return Variant(AddInsObject().get()); }),
      Property(L"EventList", [this] { return Variant(EventListObject().get()); }),
      Method(L"DoCmd",
             [this](const Arguments& arguments) {
               if (arguments.at(0).ToInt() != kSaveAsCommand || save_as_path.empty())
                 throw ComError(E_ABORT);
               SaveAs(save_as_path);
             }),
  });
}

void VisioModel::FireEvent(short code) {
  // The loop walks a copy because a sink may advise or delete during the event, which could
  // invalidate the iterator. A sink deleted by an earlier one is thus still called this time, and
  // a new one is not.
  for (const auto& [advised, sink] : std::multimap(sinks)) {
    if (advised == code)
      sink.Get(L"VisEventProc", {code, Application().get(), 1, 1, Application().get(), Variant()});
  }
}

Automation VisioModel::Object(std::vector<Member> members) {
  for (Member& member : members) {
    // `get` is copied before it is replaced, so the wrapper calls the original and not itself. The
    // name is compared at each call, whatever the object: "Item" fails for pages and add-ins
    // alike.
    member.get = [this, name = member.name, get = member.get](const Arguments& arguments) {
      if (name == failing_member)
        throw ComError(E_FAIL);
      return get(arguments);
    };
  }
  return MakeObject(std::move(members));
}

Automation VisioModel::DocumentObject() {
  // The closures below refer to the map inside `document`, so a document object may be used only
  // while `document` holds a value.
  auto& xml = document->solution_xml;
  std::vector<Member> members = {
      Property(L"FullName", [this] { return document->full_name; }),
      Property(L"ReadOnly", [this] { return Short(document->read_only); }),
      Property(L"Saved", [this] { return Short(document->saved); }),
      Property(L"Pages", [this] { return Variant(PagesObject().get()); }),
      Method(L"Save", [this](const Arguments&) { SaveAs(document->full_name); }),
      {L"SolutionXMLElementExists",
       [&xml](const Arguments& given) { return Short(xml.contains(given.at(0).ToText())); }},
      {L"SolutionXMLElement", [&xml](const Arguments& given) { return xml.at(given.at(0).ToText()); },
       [&xml](const Arguments& given) { xml[given.at(0).ToText()] = given.at(1).ToText(); }},
      Method(L"DeleteSolutionXMLElement", [&xml](const Arguments& given) { xml.erase(given.at(0).ToText()); }),
  };
  // The lookup runs on a copy of the properties, so a missing one reads as empty without being
  // added to the drawing.
  for (const wchar_t* name :
       {L"Title", L"Subject", L"Creator", L"Keywords", L"Description", L"Company", L"Manager", L"Category"})
    members.push_back(Property(name, [this, name] { return std::map(document->drawing.properties)[name]; }));
  return Object(std::move(members));
}

Automation VisioModel::PagesObject() {
  return Object({
      Property(L"Count", [this] { return Short(document->drawing.pages.size()); }),
      {L"Item", [this](const Arguments& arguments) { return Variant(PageObject(arguments.at(0).ToInt() - 1).get()); }},
  });
}

Automation VisioModel::PageObject(size_t index) {
  // The page is copied, so this object keeps the name it was made with. The index counts from 0
  // but Item from 1: Item 1 gives page 0, and Item 0 wraps to a huge index that at() refuses.
  const Drawing::Page page = document->drawing.pages.at(index);
  return Object({Property(L"Name", [page] { return page.name; }),
                 Property(L"Background", [page] { return Short(page.background); })});
}

Automation VisioModel::AddInsObject() {
  const Automation entry = Object({{L"Object", [this](const Arguments&) { return Variant(published_object.get()); },
                                    [this](const Arguments& given) { published_object = given.at(0).ToObject(); }}});
  return Object({{L"Item", [entry](const Arguments& arguments) {
                    if (arguments.at(0).ToText() != L"VisioAddin.VisioAddinVL")
                      throw ComError(DISP_E_BADINDEX);
                    return Variant(entry.get());
                  }}});
}

Automation VisioModel::EventListObject() {
  return Object({{L"AddAdvise", [this](const Arguments& arguments) {
                    if (arguments.size() != 4)
                      throw ComError(DISP_E_BADPARAMCOUNT);
                    // Multimap iterators outlive other insertions and erasures, so Delete can keep
                    // `entry`. It is good for one call, as the erased iterator is then invalid.
                    const auto entry = sinks.emplace(arguments[0].ToInt(), arguments[1].ToObject());
                    return Variant(
                        Object({Method(L"Delete", [this, entry](const Arguments&) { sinks.erase(entry); })}).get());
                  }}});
}

void VisioModel::SaveAs(const std::wstring& path) {
  // Saving comes first, so a failure that throws leaves the name and flags as they were.
  document->drawing.Save(path);
  document->full_name = path;
  document->read_only = false;
  document->saved = true;
}

}  // namespace standin
