#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "core/xml/element_node.h"

enum class RibbonElementKind {
  None,
  Ribbon,
  ContextMenus,
  Tabs,
  Tab,
  Group,
  Menu,
  Button,
  Separator,
  MenuSeparator,
  DynamicMenu,
  SplitButton,
  CheckBox,
  Box,
  DropDown,
  Item,
  Gallery,
};

// One control. What is zero or empty writes no attribute.
struct RibbonElementInfo {
  enum class Size { None, Normal, Large };

  // False for a control of Office's own.
  bool is_custom_id = true;
  // "0" is the document's root.
  std::wstring parent_id{};
  RibbonElementKind kind = RibbonElementKind::None;
  std::wstring id{};
  Size size = Size::None;
  UINT image_id = 0;
  UINT label_id = 0;
  UINT screentip_id = 0;
  UINT supertip_id = 0;
  // The names of callbacks.
  std::wstring on_action{};
  std::wstring get_label{};
  std::wstring get_pressed{};
  std::wstring get_enabled{};
  std::wstring get_visible{};
  std::wstring get_content{};
  std::wstring get_selected_item_index{};
};

// Builds the customUI document, in the current language. Controls appear in the order in which they are added.
class COfficeCustomUI {
 public:
  // Texts that take the place of a control's string ids.
  struct Texts {
    std::wstring label;
    std::wstring screentip;
    std::wstring supertip;
  };

  explicit COfficeCustomUI(int host_major_version);

  void AddTolvaTab();
  void AddCreatePDFGroup();
  void AddECMMenu();
  void AddGeneralSettingGroup();
  void AddWebsiteGroup();
  void AddSaveAsToBackstageView();

  // Without `parent`, the control goes under the one that its parent id names. Null, and nothing is added, when there
  // is none of that id, or when its own id is taken.
  CXML_ElementNode* AddRibbonElement(const RibbonElementInfo& info, CXML_ElementNode* parent = nullptr,
                                     const Texts& texts = {});

  std::wstring Text() const;

 private:
  void AddGroup(const wchar_t* id, UINT label_id);
  CXML_ElementNode* FindParent(const RibbonElementInfo& info) const;

  XmlElementPtr root_;
  CXML_ElementNode* tabs_;
  int host_major_version_;
  std::map<std::wstring, CXML_ElementNode*> controls_by_id_;
  std::wstring current_tab_id_;
};

// The add-in's whole ribbon.
std::wstring BuildRibbonXml(int host_major_version);
