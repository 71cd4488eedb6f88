/*
 * Plays the page setup dialog of the active layout as a scripted exchange: the transcript notes
 * the dialog, one script action supplies a device and a paper or a cancel, and the choice goes
 * into the layout through the plot settings validator. Both names are resolved before the layout
 * is opened for writing, so a refused answer leaves the drawing as it was.
 */
#include "gcad/plot/host/page_setup_command.h"

#include <string>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/ed/documents.h"
#include "gcad/plot/host/plot_settings_validator.h"
#include "win/script_input.h"
#include "win/transcript.h"
#include "win/unicode.h"

namespace gcad_plot {
namespace {

// A device's paper by its canonical or its locale name; empty when the device lacks it.
std::wstring Canonical_Paper(const Device_Info& device, const std::wstring& paper) {
  // The canonical name is tried first, so it wins when one paper's canonical name is another's
  // locale name.
  if (const Media* m = device.papers.Find(paper)) return m->name;
  if (const Media* m = device.papers.Find_Locale(paper)) return m->name;
  return L"";
}

}  // namespace

void Page_Setup_Command() {
  GcDbDatabase* db = gcdbCurDwg();
  GcDbLayoutManager* manager = gcdbLayoutManager();
  if (db == nullptr || manager == nullptr) return;
  const GCHAR* active = manager->findActiveLayout(true, db);
  const std::wstring name = active != nullptr ? active : L"";
  win::Transcript_Event(L"[页面设置 " + name + L"]");
  const auto answer = win::Script_Take_Action({L"pagesetup"}, L"page setup dialog of layout " + name);
  if (!answer) return;
  // Cancel counts only as the sole argument; followed by a second word it is looked up as a device
  // name.
  if (answer->args.size() == 1 && win::To_Lower(answer->args[0]) == L"cancel") {
    win::Transcript_Event(L"[页面设置 " + name + L"] -> cancel");
    return;
  }
  const auto refuse = [&](const std::wstring& why) {
    win::Script_Fail(L"script line " + std::to_wstring(answer->number) + L": @pagesetup " + why);
  };
  if (answer->args.size() != 2) return refuse(L"wants DEVICE PAPER (blanks inside quotes) or cancel");
  const auto device = Device_Of(answer->args[0]);
  if (!device) return refuse(L"names no device: " + answer->args[0]);
  const std::wstring paper = Canonical_Paper(*device, answer->args[1]);
  if (paper.empty()) return refuse(L"names no paper of " + device->name + L": " + answer->args[1]);
  GcDbLayout* layout = nullptr;
  if (gcdbOpenObject(layout, manager->findLayoutNamed(name.c_str(), db), GcDb::kForWrite) != Gcad::eOk) return;
  // OK writes both choices into the layout, as the dialog's OK does on the host.
  const Gcad::ErrorStatus es = gcdbPlotSettingsValidator()->setPlotCfgName(layout, device->name.c_str(), paper.c_str());
  // The layout is closed whether or not the validator accepted the pair; only a success is noted
  // in the transcript.
  layout->close();
  if (es == Gcad::eOk) win::Transcript_Event(L"[页面设置 " + name + L"] -> " + device->name + L" / " + paper);
}

}  // namespace gcad_plot
