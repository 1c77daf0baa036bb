#pragma once

#include <map>
#include <string>
#include <vector>

#include "baselib/win/unique_handle.h"
#include "tests/standins/visio/visio_model.h"

namespace standin {

// Plays Visio on the calling thread, which must have initialised COM. It knows the add-in only from the registry and
// the ribbon only from its XML. A call that fails throws.
class VisioHost : public VisioModel {
 public:
  using Attributes = std::map<std::wstring, std::wstring>;

  VisioHost();
  ~VisioHost();

  // Loads and connects the registered add-in, and loads its ribbon.
  void Connect();
  // Disconnects it and has COM unload it.
  void Disconnect();

  // The add-in's entry in COMAddIns.
  const Automation& Addin() const { return published_object; }
  const std::wstring& RibbonXml() const { return ribbon_xml_; }
  // Every element of the ribbon, in the document's order.
  const std::vector<Attributes>& Elements() const { return elements_; }

  // These call the callback that the XML names for the control.
  bool IsEnabled(const std::wstring& id) const;
  bool IsVisible(const std::wstring& id) const;
  // Refuses a control that is disabled or hidden.
  void Click(const std::wstring& id) const;
  // Calls a callback for any id, also one that the ribbon lacks. The control comes before `more`.
  Variant Callback(const std::wstring& name, const std::wstring& id, Arguments more = {}) const;

  // What the add-in has invalidated: a control's id, or an empty text for the whole ribbon.
  std::vector<std::wstring> invalidated;

 private:
  void LoadRibbon();
  const Attributes& Control(const std::wstring& id) const;
  bool Ask(const std::wstring& id, const wchar_t* attribute) const;

  UniqueResource<HWND, DestroyWindow> window_;
  Automation extensibility_;
  Automation callbacks_;
  std::wstring ribbon_xml_;
  std::vector<Attributes> elements_;
};

}  // namespace standin
