/*
 * Builds the XML from which Office creates the add-in's ribbon tab and Backstage button.
 * BuildRibbonXml calls the Add methods in order, and Text serializes the finished tree. Most
 * elements pass through AddRibbonElement, which finds the parent by id, appends a node, sets its
 * attributes and remembers it in controls_by_id_. A parent must therefore be added before its
 * children. A node or attribute that cannot be created ends the build with std::bad_alloc.
 */
#include "addin/ribbon/custom_ui.h"

#include <new>

#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/ribbon/ribbon_images.h"
#include "baselib/win/wide_text.h"

namespace {

using Kind = RibbonElementKind;
using Size = RibbonElementInfo::Size;

// The numeric value of a Kind is the index here, so the order must follow the enum.
constexpr const char* kTagByKind[] = {
    "",         "ribbon", "contextMenus", "tabs",          "tab",         "group",
    "menu",     "button", "separator",    "menuSeparator", "dynamicMenu", "splitButton",
    "checkBox", "box",    "dropDown",     "item",          "gallery"};
// This catches a missing or surplus tag, but not two tags in the wrong order.
static_assert(std::size(kTagByKind) == static_cast<size_t>(Kind::Gallery) + 1);

// Office 2013 writes its tabs in capitals.
constexpr int kOffice2013 = 15;

constexpr wchar_t kCreateGroup[] = L"TolvaCreatePDFGroup";
constexpr wchar_t kEcmMenu[] = L"TolvaECMMenu";
constexpr wchar_t kOnCreate[] = L"OnClickTolvaCreate";
constexpr wchar_t kGetEnabled[] = L"OnTolvaButtonEnable";

struct ButtonRow {
  const wchar_t* id;
  UINT label_id;
  UINT supertip_id;
  // 0 means no picture: SetAttributes then writes no image attribute, as for the service buttons.
  UINT image_id = 0;
};

constexpr ButtonRow kCreateButtons[] = {
    {L"TolvaCreateButton", IDS_CREATE, IDS_CREATE_TIP, IDB_CREATE},
    {L"TolvaEmailButton", IDS_EMAIL, IDS_EMAIL_TIP, IDB_EMAIL},
};

constexpr ButtonRow kServiceButtons[] = {
    {L"TolvaIManageButton", IDS_IMANAGE, IDS_IMANAGE_TIP},
    {L"TolvaSharePointButton", IDS_SHAREPOINT, IDS_SHAREPOINT_TIP},
    {L"TolvaNetDocmentsButton", IDS_NETDOCUMENTS, IDS_NETDOCUMENTS_TIP},
    {L"TolvaOneDriveButton", IDS_ONEDRIVE, IDS_ONEDRIVE_TIP},
    {L"TolvaGoogleDriveButton", IDS_GOOGLE_DRIVE, IDS_GOOGLE_DRIVE_TIP},
    {L"TolvaBoxDriveButton", IDS_BOX, IDS_BOX_TIP},
    {L"TolvaDropboxDriveButton", IDS_DROPBOX, IDS_DROPBOX_TIP},
    {L"TolvaOpenTextDriveButton", IDS_OPENTEXT, IDS_OPENTEXT_TIP},
    {L"TolvaDMSforlegalButton", IDS_DMS_FOR_LEGAL, IDS_DMS_FOR_LEGAL_TIP},
    {L"TolvaShareFileButton", IDS_SHAREFILE, IDS_SHAREFILE_TIP},
    {L"TolvaOneDriveBussinessButton", IDS_ONEDRIVE_BUSINESS, IDS_ONEDRIVE_BUSINESS_TIP},
};

constexpr ButtonRow kWebsiteButtons[] = {
    {L"ProductInfo", IDS_PRODUCT_INFO, IDS_PRODUCT_INFO_TIP, IDB_PRODUCT_INFO},
    {L"TolvaAbout", IDS_ABOUT, IDS_ABOUT_TIP, IDB_ABOUT},
};

// A button of a group repeats its label as its screen tip; one of a menu, which has no size, has none.
RibbonElementInfo Button(const ButtonRow& row, const wchar_t* parent_id, Size size, const wchar_t* on_action) {
  return {.parent_id = parent_id,
          .kind = Kind::Button,
          .id = row.id,
          .size = size,
          .image_id = row.image_id,
          .label_id = row.label_id,
          .screentip_id = size == Size::None ? 0 : row.label_id,
          .supertip_id = row.supertip_id,
          .on_action = on_action,
          .get_enabled = kGetEnabled};
}

// A null child is treated as lack of memory, so callers can use the reference without a test.
CXML_ElementNode& Append(CXML_ElementNode& parent, const char* tag) {
  CXML_ElementNode* child = parent.AppendChildElement(CXML_ElementNode::Create(tag));
  if (!child)
    throw std::bad_alloc();
  return *child;
}

void Set(CXML_ElementNode& element, const char* name, const std::wstring& value) {
  if (!element.SetAttribute(name, value.c_str()))
    throw std::bad_alloc();
}

// A given text wins over the string id. With neither, the attribute is left out altogether.
void SetText(CXML_ElementNode& element, const char* name, const std::wstring& text, UINT text_id) {
  if (!text.empty() || text_id)
    Set(element, name, text.empty() ? LoadText(text_id) : text);
}

void SetAttributes(CXML_ElementNode& element, const RibbonElementInfo& info, const COfficeCustomUI::Texts& texts) {
  // Office expects "id" for an add-in's own controls and "idMso" for its built-in ones.
  Set(element, info.is_custom_id ? "id" : "idMso", info.id);
  SetText(element, "label", texts.label, info.label_id);
  if (info.size != Size::None)
    Set(element, "size", info.size == Size::Large ? L"large" : L"normal");
  if (info.image_id) {
    // The resource id in decimal serves as the picture's name, so id 204 becomes "204". Office
    // hands that name to the loadImage callback set on the root, so the registered name and the
    // attribute must be the same.
    const std::wstring name = std::to_wstring(info.image_id);
    RegisterRibbonImage(name, info.image_id);
    Set(element, "image", name);
  }
  SetText(element, "screentip", texts.screentip, info.screentip_id);
  SetText(element, "supertip", texts.supertip, info.supertip_id);
  const std::pair<const char*, const std::wstring&> callbacks[] = {
      {"onAction", info.on_action},
      {"getLabel", info.get_label},
      {"getPressed", info.get_pressed},
      {"getEnabled", info.get_enabled},
      {"getVisible", info.get_visible},
      {"getContent", info.get_content},
      {"getSelectedItemIndex", info.get_selected_item_index}};
  for (const auto& [attribute, callback] : callbacks) {
    if (!callback.empty())
      Set(element, attribute, callback);
  }
}

}  // namespace

COfficeCustomUI::COfficeCustomUI(int host_major_version)
    : root_(CXML_ElementNode::Create("customUI")), host_major_version_(host_major_version) {
  if (!root_)
    throw std::bad_alloc();
  // This is the schema of Office 2010 and later; the earlier one has no backstage element.
  Set(*root_, "xmlns", L"http://schemas.microsoft.com/office/2009/07/customui");
  Set(*root_, "onLoad", L"OnLoadCustomUI");
  Set(*root_, "loadImage", L"GetImage");
  CXML_ElementNode& ribbon = Append(*root_, "ribbon");
  // With "true" Office would hide its own built-in tabs.
  Set(ribbon, "startFromScratch", L"false");
  tabs_ = &Append(ribbon, "tabs");
}

void COfficeCustomUI::AddTolvaTab() {
  LogBegin(L"COfficeCustomUI::AddTolvaTab");
  // AddGroup takes this id as the parent of every group, so the tab has to be added before any of
  // them.
  current_tab_id_ = L"TolvaTab";
  const UINT label_id = host_major_version_ == kOffice2013 ? IDS_TAB_CAPITALS : IDS_TAB;
  AddRibbonElement({.kind = Kind::Tab, .id = current_tab_id_, .label_id = label_id}, tabs_);
  LogEnd(L"COfficeCustomUI::AddTolvaTab");
}

void COfficeCustomUI::AddCreatePDFGroup() {
  AddGroup(kCreateGroup, IDS_CREATE);
  for (const ButtonRow& row : kCreateButtons)
    AddRibbonElement(Button(row, kCreateGroup, Size::Large, kOnCreate));
}

void COfficeCustomUI::AddECMMenu() {
  // The menu sits in the group made by AddCreatePDFGroup. Without that group no parent is found,
  // and the menu and all its service buttons are silently left out.
  AddRibbonElement({.parent_id = kCreateGroup,
                    .kind = Kind::Menu,
                    .id = kEcmMenu,
                    .size = Size::Large,
                    .image_id = IDB_ECM,
                    .label_id = IDS_ECM,
                    .screentip_id = IDS_ECM,
                    .supertip_id = IDS_ECM_TIP});
  for (const ButtonRow& row : kServiceButtons) {
    // Size::None leaves out both the size and the screen tip, since a button inside a menu has no
    // size of its own.
    RibbonElementInfo button = Button(row, kEcmMenu, Size::None, kOnCreate);
    button.get_visible = L"OnTolvaCtrlVisible";
    AddRibbonElement(button);
  }
}

void COfficeCustomUI::AddGeneralSettingGroup() {
  constexpr wchar_t kGroup[] = L"TolvaGeneralSettingGroup";
  AddGroup(kGroup, IDS_GENERAL_SETTINGS);
  AddRibbonElement(Button({L"TolvaPreferenceSetting", IDS_ADVANCED, IDS_ADVANCED_TIP, IDB_ADVANCED}, kGroup,
                          Size::Large, L"OnClickTolvaAdvSetting"));
}

void COfficeCustomUI::AddWebsiteGroup() {
  constexpr wchar_t kGroup[] = L"TolvaWebsitGroup";
  AddGroup(kGroup, IDS_TAB);
  for (const ButtonRow& row : kWebsiteButtons)
    AddRibbonElement(Button(row, kGroup, Size::Normal, L"OnClickTolvaWebsit"));
}

void COfficeCustomUI::AddSaveAsToBackstageView() {
  LogBegin(L"COfficeCustomUI::AddSaveAsToBackstageView");
  // These nodes bypass AddRibbonElement, so they are not in controls_by_id_. The schema wants
  // backstage after ribbon, which the constructor has already appended.
  CXML_ElementNode& button = Append(Append(*root_, "backstage"), "button");
  Set(button, "id", L"BackstageSaveAsButton");
  Set(button, "label", LoadText(IDS_SAVE_AS_PDF));
  Set(button, "onAction", kOnCreate);
  Set(button, "getEnabled", kGetEnabled);
  Set(button, "insertAfterMso", L"TabSave");
  // A definitive button closes the Backstage view when it is clicked.
  Set(button, "isDefinitive", L"true");
  LogDebug(L"%s ----- end  -----", L"COfficeCustomUI::AddSaveAsToBackstageView");
}

CXML_ElementNode* COfficeCustomUI::AddRibbonElement(const RibbonElementInfo& info, CXML_ElementNode* parent,
                                                    const Texts& texts) {
  LogBegin(L"COfficeCustomUI::AddRibbonElement");
  // Without an explicit parent, an id that is already present leaves the parent null, so a second
  // "TolvaCreateButton" is dropped and the first one stays. An explicit parent skips this check.
  if (!parent && !controls_by_id_.contains(info.id))
    parent = FindParent(info);
  if (!parent)
    return nullptr;
  CXML_ElementNode& element = Append(*parent, kTagByKind[static_cast<size_t>(info.kind)]);
  SetAttributes(element, info, texts);
  // If the id is already known, emplace keeps the earlier element as the one that children are
  // attached to.
  controls_by_id_.emplace(info.id, &element);
  LogEnd(L"COfficeCustomUI::AddRibbonElement");
  return &element;
}

std::wstring COfficeCustomUI::Text() const {
  CQX_ByteString text;
  if (!root_->Serialize(text))
    throw std::bad_alloc();
  return Utf8ToWide(text.AsView());
}

void COfficeCustomUI::AddGroup(const wchar_t* id, UINT label_id) {
  AddRibbonElement({.parent_id = current_tab_id_, .kind = Kind::Group, .id = id, .label_id = label_id});
}

CXML_ElementNode* COfficeCustomUI::FindParent(const RibbonElementInfo& info) const {
  // The parent id "0" stands for the customUI root. Any other id must belong to an element added
  // earlier, or the result is null.
  if (info.parent_id == L"0")
    return root_.get();
  const auto parent = controls_by_id_.find(info.parent_id);
  return parent == controls_by_id_.end() ? nullptr : parent->second;
}

std::wstring BuildRibbonXml(int host_major_version) {
  COfficeCustomUI ui(host_major_version);
  // The tab comes first, then the groups, with the menu after the group that holds it.
  ui.AddTolvaTab();
  ui.AddCreatePDFGroup();
  ui.AddECMMenu();
  ui.AddGeneralSettingGroup();
  ui.AddWebsiteGroup();
  ui.AddSaveAsToBackstageView();
  return ui.Text();
}
