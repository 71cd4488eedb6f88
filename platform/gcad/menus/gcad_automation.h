// The host application's automation objects for its menus: menu groups with their pop-up menus, and the
// menu bar that shows some of those pop-ups.
#pragma once

#include "win/com_base.h"

// Positions are VT_I2 or VT_I4 numbers counted from 0; Item also takes a VT_BSTR name (compared without case).
// A position at or past the end of a collection appends.

enum GcMenuItemType : LONG { gcMenuItem = 0, gcMenuSeparator = 1, gcMenuSubMenu = 2 };

struct IGcadPopupMenu;

struct IGcadPopupMenuItem : IDispatch {
  virtual HRESULT get_Label(BSTR* label) = 0;
  virtual HRESULT get_Macro(BSTR* macro) = 0;
  virtual HRESULT get_Type(GcMenuItemType* type) = 0;
  // The submenu of a submenu item; E_FAIL for any other item.
  virtual HRESULT get_SubMenu(IGcadPopupMenu** menu) = 0;
  // Takes the item out of its menu (a submenu goes with it).
  virtual HRESULT Delete() = 0;

 protected:
  ~IGcadPopupMenuItem() = default;
};

struct IGcadPopupMenu : IDispatch {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IGcadPopupMenuItem** item) = 0;
  virtual HRESULT AddMenuItem(VARIANT index, BSTR label, BSTR macro, IGcadPopupMenuItem** item) = 0;
  virtual HRESULT AddSeparator(VARIANT index, IGcadPopupMenuItem** item) = 0;
  virtual HRESULT AddSubMenu(VARIANT index, BSTR label, IGcadPopupMenu** menu) = 0;
  virtual HRESULT get_OnMenuBar(VARIANT_BOOL* shown) = 0;
  // Only a group's own pop-up (not a submenu) goes on the menu bar, and only once.
  virtual HRESULT InsertInMenuBar(VARIANT index) = 0;
  virtual HRESULT RemoveFromMenuBar() = 0;

 protected:
  ~IGcadPopupMenu() = default;
};

struct IGcadPopupMenus : IDispatch {
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IGcadPopupMenu** menu) = 0;
  // A new pop-up of the group, not yet on the menu bar.
  virtual HRESULT Add(BSTR name, IGcadPopupMenu** menu) = 0;

 protected:
  ~IGcadPopupMenus() = default;
};

struct IGcadMenuGroup : IDispatch {
  virtual HRESULT get_Name(BSTR* name) = 0;
  virtual HRESULT get_Menus(IGcadPopupMenus** menus) = 0;

 protected:
  ~IGcadMenuGroup() = default;
};

struct IGcadMenuGroups : IDispatch {
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IGcadMenuGroup** group) = 0;

 protected:
  ~IGcadMenuGroups() = default;
};

struct IGcadMenuBar : IDispatch {
  virtual HRESULT get_Count(LONG* count) = 0;
  virtual HRESULT Item(VARIANT index, IGcadPopupMenu** menu) = 0;

 protected:
  ~IGcadMenuBar() = default;
};

struct IGcadApplication : IDispatch {
  virtual HRESULT get_MenuGroups(IGcadMenuGroups** groups) = 0;
  virtual HRESULT get_MenuBar(IGcadMenuBar** bar) = 0;

 protected:
  ~IGcadApplication() = default;
};

// {B1872638-6D18-482F-90BA-38086D17625F}
inline constexpr IID IID_IGcadApplication = {
    0xB1872638, 0x6D18, 0x482F, {0x90, 0xBA, 0x38, 0x08, 0x6D, 0x17, 0x62, 0x5F}};

// The host application's automation object; with addRef the caller owns one reference.
IDispatch* GcadGetIDispatch(bool addRef);
