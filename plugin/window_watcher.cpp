#include "plugin/window_watcher.h"

#include "core/batch_dialog_seam.h"
#include "core/bplot_cfg.h"
#include "core/neighbour_services.h"
#include "core/text_helper.h"
#include "core/window_watcher_state.h"
#include "gcad/ed/documents.h"
#include "mfc/winuser.h"
#include "plot/preview_state.h"
#include "win/keys.h"

namespace {

constexpr int kKey_S = 83;

// Activating the current document, without wrapping up an inactive one and without echo.
void Send_To_Current_Document(const CString& text) {
  GcApDocManager* manager = gcDocManagerPtr();
  if (manager->curDocument() == nullptr) return;
  (void)manager->sendStringToExecute(manager->curDocument(), text.GetString(), true, false, false);
}

void Next_Turn(int& turn) {
  if (++turn > 2) turn = 0;
}

// The running pick prompt is cancelled and the single-sheet command of the other pick mode starts.
void Switch_Single_Pick_Mode() {
  const bool to_objects = G_BPlot_Cfg.Single_Pick_Mode == 0;
  G_BPlot_Cfg.Single_Pick_Mode = to_objects ? 1 : 0;
  Send_To_Current_Document(Esc_String());
  Send_To_Current_Document(to_objects ? L"SinglePlot_SelectW\n" : L"SinglePlot_SelectP\n");
}

// The ESC ends the preview's prompt; the preview goes on with the row now set.
void Step_Preview_Row(int key) {
  const bool back = key == VK_PRIOR || key == VK_LEFT || key == VK_UP;
  const bool on = key == VK_NEXT || key == VK_RIGHT || key == VK_DOWN;
  if (back && G_Preview_Next_Row > 0) {
    --G_Preview_Next_Row;
    Send_To_Current_Document(Esc_String());
  } else if (on && G_Preview_Next_Row < G_Batch_Dialog_Seam.Row_Count(G_Preview_Dialog_Kind) - 1) {
    ++G_Preview_Next_Row;
    Send_To_Current_Document(Esc_String());
  }
}

}  // namespace

bool Is_S_Key_Message(const MSG* message) {
  return static_cast<int>(message->wParam) == kKey_S || (GetKeyState(kKey_S) & 0x8000) != 0;
}

void Watch_Window_Message(const MSG* message) {
  if (message == nullptr || message->message != WM_KEYDOWN) return;
  const int key = static_cast<int>(message->wParam);
  if (G_Outer_Frame_Picking && Is_S_Key_Message(message)) {
    Show_Outer_Frame_Setting();
  } else if (G_Single_Plot_Picking && Is_S_Key_Message(message)) {
    Show_Single_Plot_Setting();
  } else if (G_Single_Plot_Picking && key == VK_TAB) {
    Switch_Single_Pick_Mode();
  } else if (G_Sign_Placing && key == VK_TAB) {
    Next_Turn(G_Sign_Turn);
  } else if (G_Frame_Placing && key == VK_TAB) {
    Next_Turn(G_Frame_Turn);
  } else if (G_Preview_Dialog_Kind > 0 && G_Preview_Next_Row >= 0) {
    Step_Preview_Row(key);
  }
}
