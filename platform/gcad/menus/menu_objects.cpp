// The host's menu objects: groups own their pop-ups, pop-ups own their items, an item owns its submenu, and
// the menu bar shows some of the groups' pop-ups. Every object is reference counted, so a program that
// still holds one after the host dropped it keeps a valid, detached object.
#include <algorithm>
#include <cwctype>

#include "gcad/ed/sysvars.h"
#include "gcad/menus/host_menus.h"

namespace gcad_host {
namespace {

// The lengths are compared first because std::equal takes its count from the first name and would
// otherwise run past a shorter second one.
bool Same_Name(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
           return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
         });
}

// The length is passed explicitly, so characters after an embedded null survive. The caller owns
// the returned BSTR and frees it.
HRESULT Put_String(const std::wstring& text, BSTR* out) {
  if (out == nullptr) return E_POINTER;
  *out = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
  return S_OK;
}

// Hands an object out under the COM rule that the receiver owns one reference. A null object gives
// a null result and E_FAIL, which is how a failed Find_Element lookup reaches the program.
template <class T, class Interface>
HRESULT Put_Object(T* object, Interface** out) {
  if (out == nullptr) return E_POINTER;
  *out = object;
  if (object != nullptr) object->AddRef();
  return object != nullptr ? S_OK : E_FAIL;
}

// Only the two plain integer types count as numbers. A string, or a number passed by reference,
// returns false and leaves the output alone.
bool Number_Of(const VARIANT& index, LONG& number) {
  if (index.vt == VT_I2)
    number = index.iVal;
  else if (index.vt == VT_I4)
    number = index.lVal;
  else
    return false;
  return true;
}

// Where an insertion goes: a number from 0; past the end appends.
bool Insert_Position(const VARIANT& index, std::size_t count, std::size_t& position) {
  LONG number = 0;
  // With 3 elements, index 1 inserts before the second, 7 is cut to 3 and appends, and -1 is
  // refused.
  if (!Number_Of(index, number) || number < 0) return false;
  position = std::min(static_cast<std::size_t>(number), count);
  return true;
}

// The element a collection's Item names: a position from 0, or a name without case.
template <class List, class Name_Of>
auto Find_Element(const List& list, const VARIANT& index, Name_Of name_of) -> decltype(list.front().p) {
  // A numeric index that is out of range gives null and is not tried as a name. The returned
  // pointer is borrowed: the list still owns the element, and Put_Object adds the caller's
  // reference.
  LONG number = 0;
  if (Number_Of(index, number))
    return number >= 0 && static_cast<std::size_t>(number) < list.size() ? list[static_cast<std::size_t>(number)].p
                                                                         : nullptr;
  if (index.vt != VT_BSTR || index.bstrVal == nullptr) return nullptr;
  // With duplicate names the first in list order is found, and the later ones can be reached by
  // number only.
  for (const auto& element : list)
    if (Same_Name(name_of(*element.p), index.bstrVal)) return element.p;
  return nullptr;
}

// Supplies the IUnknown and IDispatch parts shared by the menu objects. The count starts at 0, so
// a new object must go into a CComPtr at once. The first reference then comes from that pointer,
// and the last Release deletes the object. The count is a plain integer, so an object's references
// must not be changed from several threads at once.
template <class Interface>
class Com_Object : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    // A query for a typed interface succeeds only where a class overrides Answers. Application
    // does so for its own identifier; the other classes here answer to the two base interfaces
    // alone.
    if (iid == IID_IUnknown || iid == IID_IDispatch || Answers(iid)) {
      *out = static_cast<Interface*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The host's menu objects are reached through their typed interfaces; late binding finds no member.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    // IDispatch expects each unknown name to be marked in the id array, not just reported through
    // the result.
    for (UINT i = 0; ids != nullptr && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Release deletes through this base, so the destructor must be virtual for the derived object's
  // members to be released.
  virtual ~Com_Object() = default;

 protected:
  virtual bool Answers(REFIID) const { return false; }

 private:
  ULONG references_ = 0;
};

class Popup;
class Group;

// An item owns its submenu by reference but points back to its menu with a plain pointer. A
// counted pointer there would form a cycle with the menu's item list and neither would be freed.
class Menu_Item final : public Com_Object<IGcadPopupMenuItem> {
 public:
  // Defined after Popup, because releasing the submenu pointer needs the complete type.
  ~Menu_Item() override;
  HRESULT get_Label(BSTR* out) override { return Put_String(label, out); }
  HRESULT get_Macro(BSTR* out) override { return Put_String(macro, out); }
  HRESULT get_Type(GcMenuItemType* out) override {
    if (out == nullptr) return E_POINTER;
    *out = type;
    return S_OK;
  }
  HRESULT get_SubMenu(IGcadPopupMenu** out) override;
  HRESULT Delete() override;

  GcMenuItemType type = gcMenuItem;
  std::wstring label;
  std::wstring macro;
  CComPtr<Popup> submenu;
  Popup* owner = nullptr;  // the menu the item is in; none once deleted
};

// The groups list holds each group, and the bar holds second references to pop-ups that their
// groups own. Index 0 must stay the main group, since Remove_Menu_Group protects it by position.
struct Menu_State {
  std::vector<CComPtr<Group>> groups;  // the main group first, then partial groups in load order
  std::vector<CComPtr<Popup>> bar;
};
Menu_State& State();

class Popup final : public Com_Object<IGcadPopupMenu> {
 public:
  // A program may still hold an item when its menu dies. Clearing the back pointer makes a later
  // Delete return E_FAIL instead of reaching into the freed menu.
  ~Popup() override {
    for (auto& item : items) item->owner = nullptr;
  }
  HRESULT get_Name(BSTR* out) override { return Put_String(name, out); }
  HRESULT get_Count(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(items.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IGcadPopupMenuItem** out) override {
    return Put_Object(Find_Element(items, index, [](const Menu_Item& i) { return i.label; }), out);
  }
  // The macro is stored as given; Macro_Input translates it when the item is clicked. A caller
  // that does not want the new item may pass a null result pointer.
  HRESULT AddMenuItem(VARIANT index, BSTR label, BSTR macro, IGcadPopupMenuItem** out) override {
    Menu_Item* item = Insert(index, gcMenuItem, label);
    if (item == nullptr) return E_INVALIDARG;
    item->macro = macro != nullptr ? macro : L"";
    return out != nullptr ? Put_Object(item, out) : S_OK;
  }
  HRESULT AddSeparator(VARIANT index, IGcadPopupMenuItem** out) override {
    Menu_Item* item = Insert(index, gcMenuSeparator, nullptr);
    if (item == nullptr) return E_INVALIDARG;
    return out != nullptr ? Put_Object(item, out) : S_OK;
  }
  HRESULT AddSubMenu(VARIANT index, BSTR label, IGcadPopupMenu** out) override {
    Menu_Item* item = Insert(index, gcMenuSubMenu, label);
    if (item == nullptr) return E_INVALIDARG;
    // The submenu's name is copied from the label now. Its group stays null, which keeps
    // InsertInMenuBar from putting a submenu on the bar.
    item->submenu = new Popup;
    item->submenu->name = item->label;
    return out != nullptr ? Put_Object(item->submenu.p, out) : S_OK;
  }
  HRESULT get_OnMenuBar(VARIANT_BOOL* out) override {
    if (out == nullptr) return E_POINTER;
    *out = On_Bar() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT InsertInMenuBar(VARIANT index) override {
    auto& bar = State().bar;
    std::size_t position = 0;
    // Refuses submenus, pop-ups detached by a reload, and pop-ups already shown, so a pop-up
    // stands on the bar at most once.
    if (group == nullptr || On_Bar()) return E_FAIL;
    if (!Insert_Position(index, bar.size(), position)) return E_INVALIDARG;
    bar.insert(bar.begin() + static_cast<std::ptrdiff_t>(position), CComPtr<Popup>(this));
    return S_OK;
  }
  HRESULT RemoveFromMenuBar() override {
    auto& bar = State().bar;
    const auto at = std::find_if(bar.begin(), bar.end(), [this](const CComPtr<Popup>& p) { return p.p == this; });
    if (at == bar.end()) return E_FAIL;
    // This drops the bar's reference alone. The group still holds the pop-up, which can be
    // inserted again.
    bar.erase(at);
    return S_OK;
  }

  bool On_Bar() const {
    const auto& bar = State().bar;
    return std::any_of(bar.begin(), bar.end(), [this](const CComPtr<Popup>& p) { return p.p == this; });
  }
  // Gives null only for an index that is no number or is negative, which the Add methods report as
  // E_INVALIDARG. The returned pointer is borrowed from the item list.
  Menu_Item* Insert(const VARIANT& index, GcMenuItemType type, const wchar_t* label) {
    std::size_t position = 0;
    if (!Insert_Position(index, items.size(), position)) return nullptr;
    CComPtr<Menu_Item> item(new Menu_Item);
    item->type = type;
    item->label = label != nullptr ? label : L"";
    item->owner = this;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), item);
    return item.p;
  }
  void Remove(Menu_Item* item) {
    const auto at = std::find_if(items.begin(), items.end(), [item](const auto& i) { return i.p == item; });
    if (at == items.end()) return;
    // The back pointer is cleared before the erase because the erase may release the last
    // reference and free the item.
    item->owner = nullptr;
    items.erase(at);
  }

  std::wstring name;
  std::vector<CComPtr<Menu_Item>> items;
  // The group whose own pop-up this is; none for a submenu, and for a pop-up that a reload dropped.
  Group* group = nullptr;
};

Menu_Item::~Menu_Item() = default;

HRESULT Menu_Item::get_SubMenu(IGcadPopupMenu** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // An item that is no submenu yields a null result and E_FAIL, so a program can probe entries
  // without checking their type first.
  return type == gcMenuSubMenu ? Put_Object(submenu.p, out) : E_FAIL;
}

HRESULT Menu_Item::Delete() {
  // A second Delete on the same item fails here, since Remove has cleared its owner.
  if (owner == nullptr) return E_FAIL;
  CComPtr<Menu_Item> keep(this);  // the menu held the last reference, perhaps
  owner->Remove(this);
  return S_OK;
}

// A view of one group's pop-ups, made anew for each get_Menus call. It keeps the group alive, and
// the group does not point back, so there is no cycle. It reads the group's list on each call and
// so sees later changes.
class Popups final : public Com_Object<IGcadPopupMenus> {
 public:
  explicit Popups(Group* group);
  HRESULT get_Count(LONG* out) override;
  HRESULT Item(VARIANT index, IGcadPopupMenu** out) override;
  HRESULT Add(BSTR name, IGcadPopupMenu** out) override;

 private:
  CComPtr<Group> group_;
};

class Group final : public Com_Object<IGcadMenuGroup> {
 public:
  // Pop-ups held elsewhere may outlive the group, so their plain group pointers must be cleared
  // before it goes.
  ~Group() override { Drop_Popups(); }
  HRESULT get_Name(BSTR* out) override { return Put_String(source.group, out); }
  HRESULT get_Menus(IGcadPopupMenus** out) override {
    // The local pointer keeps the new view alive until Put_Object has added the caller's
    // reference; its own is released on return.
    CComPtr<Popups> menus_of(new Popups(this));
    return Put_Object(menus_of.p, out);
  }

  // Clearing the group pointer marks a pop-up as detached, so a program still holding it can read
  // it but not put it on the bar.
  void Drop_Popups() {
    for (auto& popup : menus) popup->group = nullptr;
    menus.clear();
  }
  // The pop-ups as the source defines them.
  void Build_From_Source() {
    // The old pop-ups are replaced by new objects, not refilled. A program must fetch its pop-ups
    // again after a reload, because changes to the old ones no longer show.
    Drop_Popups();
    for (const auto& from : source.popups) {
      CComPtr<Popup> popup(new Popup);
      popup->name = from.name;
      popup->group = this;
      Fill(*popup, from.items);
      menus.push_back(popup);
    }
  }

  Menu_Source source;
  std::vector<CComPtr<Popup>> menus;

 private:
  static void Fill(Popup& popup, const std::vector<Menu_Source_Item>& entries) {
    VARIANT end;
    end.vt = VT_I4;
    for (const auto& entry : entries) {
      // The current count is the append position, so entries keep their source order. It is never
      // negative, and Insert therefore cannot return null here.
      end.lVal = static_cast<LONG>(popup.items.size());
      Menu_Item* item = popup.Insert(end, entry.type, entry.label.c_str());
      item->macro = entry.macro;
      if (entry.type != gcMenuSubMenu) continue;
      item->submenu = new Popup;
      item->submenu->name = entry.label;
      // Submenus are filled by recursion, so nesting may go as deep as the source has it.
      Fill(*item->submenu, entry.children);
    }
  }
};

Popups::Popups(Group* group) : group_(group) {}

HRESULT Popups::get_Count(LONG* out) {
  if (out == nullptr) return E_POINTER;
  *out = static_cast<LONG>(group_->menus.size());
  return S_OK;
}

HRESULT Popups::Item(VARIANT index, IGcadPopupMenu** out) {
  return Put_Object(Find_Element(group_->menus, index, [](const Popup& p) { return p.name; }), out);
}

// The new pop-up joins the group's list but neither the bar nor the group's source. It shows after
// InsertInMenuBar, and the next Build_From_Source discards it.
HRESULT Popups::Add(BSTR name, IGcadPopupMenu** out) {
  CComPtr<Popup> popup(new Popup);
  popup->name = name != nullptr ? name : L"";
  popup->group = group_.p;
  group_->menus.push_back(popup);
  return out != nullptr ? Put_Object(popup.p, out) : S_OK;
}

// Holds no data of its own: each call reads the shared state, so separate instances agree and an
// old one sees groups loaded later.
class Groups final : public Com_Object<IGcadMenuGroups> {
 public:
  HRESULT get_Count(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(State().groups.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IGcadMenuGroup** out) override {
    return Put_Object(Find_Element(State().groups, index, [](const Group& g) { return g.source.group; }), out);
  }
};

// Like Groups, a view without data. Positions count the pop-ups shown on the bar, whichever group
// they come from.
class Menu_Bar final : public Com_Object<IGcadMenuBar> {
 public:
  HRESULT get_Count(LONG* out) override {
    if (out == nullptr) return E_POINTER;
    *out = static_cast<LONG>(State().bar.size());
    return S_OK;
  }
  HRESULT Item(VARIANT index, IGcadPopupMenu** out) override {
    return Put_Object(Find_Element(State().bar, index, [](const Popup& p) { return p.name; }), out);
  }
};

class Application final : public Com_Object<IGcadApplication> {
 public:
  HRESULT get_MenuGroups(IGcadMenuGroups** out) override {
    CComPtr<Groups> groups(new Groups);
    return Put_Object(groups.p, out);
  }
  HRESULT get_MenuBar(IGcadMenuBar** out) override {
    CComPtr<Menu_Bar> bar(new Menu_Bar);
    return Put_Object(bar.p, out);
  }

 protected:
  bool Answers(REFIID iid) const override { return iid == IID_IGcadApplication; }
};

// The main customization: the host's own pop-ups, in menu bar order.
Menu_Source Main_Source() {
  // The pop-ups are created without entries. Reset_Menus takes this source and replaces the group
  // name with the one it is given.
  Menu_Source main;
  main.group = L"GCAD";
  for (const wchar_t* name : {L"文件(&F)", L"编辑(&E)", L"视图(&V)", L"插入(&I)", L"格式(&O)", L"工具(&T)", L"绘图(&D)",
                              L"标注(&N)", L"修改(&M)", L"窗口(&W)", L"帮助(&H)"}) {
    main.popups.emplace_back();
    main.popups.back().name = name;
  }
  return main;
}

Menu_State& State() {
  static Menu_State state;
  // The first use builds the main group. The group must be in the list before the reload, because
  // Reload_Customization calls State again and an empty list would make the two call each other
  // without end.
  if (state.groups.empty()) {
    CComPtr<Group> main(new Group);
    main->source = Main_Source();
    state.groups.push_back(main);
    Reload_Customization();
  }
  return state;
}

void Append_Entries(const Popup& popup, int depth, std::wstring& out) {
  // Depth 1 indents by 4 blanks, and a submenu's entries at depth 2 by 8.
  const std::wstring indent(static_cast<std::size_t>(depth) * 4, L' ');
  for (const auto& item : popup.items) {
    if (item->type == gcMenuSeparator) {
      out += indent + L"--\n";
    } else if (item->type == gcMenuSubMenu) {
      out += indent + item->label + L" ->\n";
      if (item->submenu.p != nullptr) Append_Entries(*item->submenu.p, depth + 1, out);
    } else {
      out += indent + item->label + L"  \"" + item->macro + L"\"\n";
    }
  }
}

}  // namespace

void Reset_Menus(const std::wstring& main_group) {
  Menu_State& state = State();
  state.bar.clear();
  // A program may still hold a group, so clearing the list need not destroy it. Dropping the
  // pop-ups explicitly detaches them in that case too.
  for (auto& group : state.groups) group->Drop_Popups();
  state.groups.clear();
  CComPtr<Group> main(new Group);
  main->source = Main_Source();
  main->source.group = main_group;
  state.groups.push_back(main);
  Reload_Customization();
}

void Reload_Customization() {
  Menu_State& state = State();
  // The bar is rebuilt from nothing, so pop-ups that a program took off it return and any order it
  // chose is lost.
  state.bar.clear();
  for (auto& group : state.groups) {
    group->Build_From_Source();
    for (auto& popup : group->menus) state.bar.push_back(popup);
  }
}

bool Add_Menu_Group(const Menu_Source& source, std::wstring& message) {
  Menu_State& state = State();
  // The name check comes before any change, so a refused menu leaves groups and bar as they were.
  // Case is ignored: "Tools" is refused while "TOOLS" is loaded.
  for (const auto& group : state.groups)
    if (Same_Name(group->source.group, source.group)) {
      message = L"自定义组 \"" + source.group + L"\" 已加载。";
      return false;
    }
  CComPtr<Group> group(new Group);
  // The group keeps its own copy of the source, from which later reloads rebuild the pop-ups after
  // the caller's is gone.
  group->source = source;
  state.groups.push_back(group);
  Reload_Customization();
  message = L"已加载自定义组: " + source.group;
  return true;
}

bool Remove_Menu_Group(const std::wstring& name, std::wstring& message) {
  Menu_State& state = State();
  for (std::size_t i = 0; i < state.groups.size(); ++i) {
    if (!Same_Name(state.groups[i]->source.group, name)) continue;
    if (i == 0) {
      message = L"无法卸载主自定义组 \"" + state.groups[i]->source.group + L"\"。";
      return false;
    }
    // The message is built before the erase because it takes the name from the group, in the
    // spelling it was loaded with.
    message = L"已卸载自定义组: " + state.groups[i]->source.group;
    state.groups[i]->Drop_Popups();
    state.groups.erase(state.groups.begin() + static_cast<std::ptrdiff_t>(i));
    // The bar still refers to the removed group's pop-ups until this reload clears it.
    Reload_Customization();
    return true;
  }
  message = L"未找到自定义组 \"" + name + L"\"。";
  return false;
}

std::wstring Menu_Bar_Text() {
  // The heading carries the MENUBAR value because the pop-ups are listed even when the bar is
  // hidden.
  std::wstring out = L"[菜单栏 MENUBAR=" + std::to_wstring(Int_Var(L"MENUBAR")) + L"]\n";
  for (const auto& popup : State().bar) {
    out += L"[菜单栏] " + popup->name + L"\n";
    Append_Entries(*popup.p, 1, out);
  }
  return out;
}

// Splits the path at each "/" and walks down from the bar one label at a time. Labels must match
// exactly, including case and "&", unlike the lookups through automation. A label that contains
// "/" cannot be reached.
bool Find_Menu_Item(const std::wstring& path, std::wstring& macro, std::wstring& why) {
  std::vector<std::wstring> steps;
  for (std::size_t start = 0;;) {
    const std::size_t slash = path.find(L'/', start);
    // An empty path still gives one empty step, so steps[0] below always exists.
    steps.push_back(path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start));
    if (slash == std::wstring::npos) break;
    start = slash + 1;
  }
  const Popup* menu = nullptr;
  for (const auto& popup : State().bar)
    if (menu == nullptr && popup->name == steps[0]) menu = popup.p;
  if (menu == nullptr) {
    why = L"the menu bar has no \"" + steps[0] + L"\"";
    return false;
  }
  // For "A/B/C", step 1 finds the submenu B in pop-up A and moves into it, and step 2 is the last
  // and returns the macro of C.
  for (std::size_t s = 1; s < steps.size(); ++s) {
    const auto at = std::find_if(menu->items.begin(), menu->items.end(), [&](const auto& item) {
      return item->type != gcMenuSeparator && item->label == steps[s];
    });
    if (at == menu->items.end()) {
      why = L"\"" + menu->name + L"\" has no item \"" + steps[s] + L"\"";
      return false;
    }
    const bool last = s + 1 == steps.size();
    if (last && (*at)->type == gcMenuItem) {
      macro = (*at)->macro;
      return true;
    }
    if ((*at)->type != gcMenuSubMenu || last) {
      why = L"\"" + steps[s] + L"\" is a submenu, not an item";
      return false;
    }
    menu = (*at)->submenu.p;
  }
  // Reached only for a path of one label, since the last step of a longer path returns inside the
  // loop.
  why = L"\"" + path + L"\" names a pop-up, not an item";
  return false;
}

}  // namespace gcad_host

IDispatch* GcadGetIDispatch(bool addRef) {
  // One application object serves all callers and is held until the process ends. With addRef true
  // the caller owns a reference and must release it; with false the pointer is borrowed.
  static CComPtr<IGcadApplication> application(new gcad_host::Application);
  if (addRef) application->AddRef();
  return application.p;
}
