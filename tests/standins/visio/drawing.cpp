#include "tests/standins/visio/drawing.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "baselib/win/wide_text.h"

namespace standin {

Drawing Drawing::Load(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path)};
  if (!file)
    throw std::runtime_error("cannot read " + WideToUtf8(path));
  Drawing drawing;
  for (std::string bytes; std::getline(file, bytes);) {
    const std::wstring line = Utf8ToWide(bytes);
    const size_t blank = line.find(L' ');
    if (blank == std::wstring::npos)
      continue;
    const std::wstring word = line.substr(0, blank);
    if (word == L"page" || word == L"background")
      drawing.pages.push_back({line.substr(blank + 1), word == L"background", {}});
    else if (drawing.pages.empty())
      drawing.properties[word] = line.substr(blank + 1);
    else
      drawing.pages.back().shapes.push_back(line);
  }
  return drawing;
}

void Drawing::Save(const std::wstring& path) const {
  std::wstring text;
  for (const auto& [name, value] : properties)
    text += name + L' ' + value + L'\n';
  for (const Page& page : pages) {
    text += (page.background ? L"background " : L"page ") + page.name + L'\n';
    for (const std::wstring& shape : page.shapes)
      text += shape + L'\n';
  }
  if (!(std::ofstream(std::filesystem::path(path)) << WideToUtf8(text)))
    throw std::runtime_error("cannot write " + WideToUtf8(path));
}

}  // namespace standin
