#pragma once

#include <map>
#include <optional>
#include <string>

#include "tests/standins/visio/dispatch_object.h"
#include "tests/standins/visio/drawing.h"

namespace standin {

struct Document {
  Drawing drawing;
  std::wstring full_name;
  size_t active_page = 0;
  bool read_only = false;
  bool saved = true;
  std::map<std::wstring, std::wstring> solution_xml{};
};

// The part of Visio's object model that the add-in uses. A test changes the fields as a user would change Visio.
class VisioModel {
 public:
  static constexpr short kWindowActivated = 4224;

  VisioModel() = default;
  VisioModel(const VisioModel&) = delete;
  VisioModel& operator=(const VisioModel&) = delete;

  void Open(const std::wstring& path) { document = Document{Drawing::Load(path), path}; }
  // Valid while the model lives.
  Automation Application();
  void FireEvent(short code);

  std::wstring version = L"16.0";
  std::optional<Document> document;
  // What the user answers to Save As; empty is Cancel.
  std::wstring save_as_path;
  // A member of that name fails whenever it is called.
  std::wstring failing_member;

  // What the add-in has left here.
  Automation published_object;
  std::multimap<short, Automation> sinks;

 private:
  Automation Object(std::vector<Member> members);
  Automation DocumentObject();
  Automation PagesObject();
  Automation PageObject(size_t index);
  Automation AddInsObject();
  Automation EventListObject();
  void SaveAs(const std::wstring& path);
};

}  // namespace standin
