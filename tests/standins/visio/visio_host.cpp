/*
 * Finds the add-in registered for Visio, creates it through COM and takes it through the calls of
 * a host's session. Connect keeps two interfaces of the same object: one for the connection
 * events, one for the ribbon XML and its callbacks. LoadRibbon scans that XML into attribute maps,
 * and queries and clicks then look up the callback's name there by control id. Before Connect
 * there are no elements, so looking up a control throws.
 */
#include "tests/standins/visio/visio_host.h"

#include <stdexcept>

#include "baselib/win/registry_key.h"
#include "baselib/win/wide_text.h"

namespace standin {

// Office's side of the two interfaces, declared apart from the add-in's so that a wrong id or slot there shows.
// In an unnamed namespace the compiler would conclude that nothing implements it, and drop the calls.
struct Extensibility : IDispatch {
  static constexpr wchar_t kId[] = L"{B65AD801-ABAF-11D0-BB8B-00A0C90F2744}";
  // These calls go through the vtable, so the order of the methods after IDispatch's own decides
  // which one the add-in runs.
  STDMETHOD(OnConnection)(IDispatch* application, int mode, IDispatch* instance, SAFEARRAY** custom) = 0;
  STDMETHOD(OnDisconnection)(int mode, SAFEARRAY** custom) = 0;
  STDMETHOD(OnAddInsUpdate)(SAFEARRAY** custom) = 0;
  STDMETHOD(OnStartupComplete)(SAFEARRAY** custom) = 0;
  STDMETHOD(OnBeginShutdown)(SAFEARRAY** custom) = 0;
};

namespace {

constexpr wchar_t kRibbonExtensibilityId[] = L"{000C0396-0000-0000-C000-000000000046}";
constexpr int kConnectAtStartup = 1;
constexpr int kHostShutdown = 0;
constexpr uint32_t kLoadAtStartup = 3;

Automation QueryInterface(IUnknown* object, const wchar_t* id_text) {
  IID id;
  ThrowIfFailed(IIDFromString(id_text, &id));
  ComPtr<IDispatch> result;
  // The pointer that comes back is the one for `id`, merely typed as IDispatch, from which both
  // interfaces asked for here derive. That is what lets Connect and Disconnect cast it back to
  // Extensibility.
  ThrowIfFailed(object->QueryInterface(id, reinterpret_cast<void**>(result.GetAddressOf())));
  return Automation(result.Get());
}

ComPtr<IUnknown> CreateRegisteredAddin() {
  const RegistryKey addins = RegistryKey::Open(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Visio\\Addins");
  for (const std::wstring& prog_id : addins.SubKeyNames()) {
    // The first add-in with this value wins. If it cannot be created, that throws; the next one is
    // not tried.
    if (addins.OpenSubKey(prog_id).ReadNumber(L"LoadBehavior") != kLoadAtStartup)
      continue;
    // Windows follows "CurVer" by itself; Wine does not.
    const auto current = RegistryKey::Open(HKEY_CLASSES_ROOT, prog_id + L"\\CurVer").ReadText(nullptr);
    CLSID class_id;
    ThrowIfFailed(CLSIDFromProgID(current.value_or(prog_id).c_str(), &class_id));
    ComPtr<IUnknown> addin;
    ThrowIfFailed(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                   reinterpret_cast<void**>(addin.GetAddressOf())));
    return addin;
  }
  throw std::runtime_error("no add-in is registered");
}

// The values stay escaped, which does no harm to ids and callback names.
std::vector<VisioHost::Attributes> ScanStartTags(std::wstring_view xml) {
  std::vector<VisioHost::Attributes> elements;
  for (size_t at = 0; (at = xml.find_first_of(L"<=", at)) != xml.npos; ++at) {
    if (xml[at] == L'=') {
      // For `<button id="go"/>` the `=` is at 10: the name runs from 8, after the space, and the
      // value from 12 to the quote at 14. This needs a space before each name, no space around
      // `=`, and double quotes.
      const size_t name = xml.rfind(L' ', at) + 1;
      const size_t end = xml.find(L'"', at + 2);
      elements.back().emplace(xml.substr(name, at - name), xml.substr(at + 2, end - at - 2));
      // Going on from the closing quote keeps a `<` or `=` inside a value from being taken for
      // markup.
      at = end;
    } else if (xml[at + 1] != L'/') {
      elements.emplace_back();
    }
  }
  return elements;
}

}  // namespace

VisioHost::VisioHost()
    : window_(CreateWindowW(L"Static", L"Stand-in for Visio", WS_OVERLAPPEDWINDOW | WS_VISIBLE | SS_WHITERECT, 100, 100,
                            900, 700, nullptr, nullptr, nullptr, nullptr)) {}

VisioHost::~VisioHost() {
  ComMethod([this] {
    Disconnect();
    return S_OK;
  });
}

void VisioHost::Connect() {
  const ComPtr<IUnknown> addin = CreateRegisteredAddin();
  extensibility_ = QueryInterface(addin.Get(), Extensibility::kId);
  auto* connection = reinterpret_cast<Extensibility*>(extensibility_.get());
  SAFEARRAY* custom = nullptr;
  ThrowIfFailed(connection->OnConnection(Application().get(), kConnectAtStartup, nullptr, &custom));
  ThrowIfFailed(connection->OnStartupComplete(&custom));
  callbacks_ = QueryInterface(addin.Get(), kRibbonExtensibilityId);
  LoadRibbon();
}

void VisioHost::LoadRibbon() {
  ribbon_xml_ = callbacks_.Get(L"GetCustomUI", {L"Microsoft.Visio.Drawing"}).ToText();
  elements_ = ScanStartTags(ribbon_xml_);
  const auto invalidate = [this](const Arguments& arguments) {
    invalidated.push_back(arguments.empty() ? L"" : arguments[0].ToText());
    return Variant();
  };
  const Automation ribbon = MakeObject({{L"Invalidate", invalidate}, {L"InvalidateControl", invalidate}});
  // Element 0 has to be the tag with onLoad, so nothing that starts with `<`, such as an XML
  // declaration, may come before it; at() throws otherwise.
  callbacks_.Get(elements_.at(0).at(L"onLoad").c_str(), {ribbon.get()});
}

void VisioHost::Disconnect() {
  if (!extensibility_)
    return;
  auto* connection = reinterpret_cast<Extensibility*>(extensibility_.get());
  SAFEARRAY* custom = nullptr;
  ThrowIfFailed(connection->OnBeginShutdown(&custom));
  ThrowIfFailed(connection->OnDisconnection(kHostShutdown, &custom));
  // COM unloads only a library that reports no more use, so the references go first. `connection`
  // borrows from extensibility_ and must not be used from here on.
  extensibility_ = callbacks_ = published_object = {};
  CoFreeUnusedLibrariesEx(0, 0);
}

bool VisioHost::IsEnabled(const std::wstring& id) const {
  return Ask(id, L"getEnabled");
}

bool VisioHost::IsVisible(const std::wstring& id) const {
  return Ask(id, L"getVisible");
}

void VisioHost::Click(const std::wstring& id) const {
  if (!IsVisible(id) || !IsEnabled(id))
    throw std::runtime_error(WideToUtf8(id) + " cannot be clicked");
  SetActiveWindow(window_.get());
  Callback(Control(id).at(L"onAction"), id);
}

Variant VisioHost::Callback(const std::wstring& name, const std::wstring& id, Arguments more) const {
  more.insert(more.begin(), MakeObject({{L"Id", [id](const Arguments&) { return id; }}}).get());
  return callbacks_.Get(name.c_str(), more);
}

const VisioHost::Attributes& VisioHost::Control(const std::wstring& id) const {
  for (const Attributes& element : elements_) {
    if (element.contains(L"id") && element.at(L"id") == id)
      return element;
  }
  throw std::runtime_error("the ribbon has no " + WideToUtf8(id));
}

bool VisioHost::Ask(const std::wstring& id, const wchar_t* attribute) const {
  const Attributes& control = Control(id);
  // A control without the attribute counts as enabled or visible, and nothing is called for it.
  return !control.contains(attribute) || Callback(control.at(attribute), id).ToBool();
}

}  // namespace standin
