/*
 * Sends simulated key presses through the host to the registered watcher and checks what it
 * changes. A test sets the mode flags that select a rule, delivers a key, then reads the turn
 * counters, the pick mode, the preview row or the input queued on the current document. These
 * flags and counters are globals, so the fixture puts them back after each test, and a test that
 * checks queued input several times clears it in between.
 */
#include "plugin/window_watcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/batch_dialog_seam.h"
#include "core/bplot_cfg.h"
#include "core/window_watcher_state.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/documents.h"
#include "plot/preview_state.h"
#include "support/host_session.h"
#include "win/keys.h"

namespace {

// Stands in for the batch dialogs: kind 2 has rows 0 to 4, and any other kind reports no rows, as
// if it were closed.
int Five_Rows_In_Kind_2(int kind) { return kind == 2 ? 5 : 0; }

class Window_Watcher_Test : public ::testing::Test {
 protected:
  test_support::Host_Session host;

  void SetUp() override {
    G_Batch_Dialog_Seam.Row_Count = Five_Rows_In_Kind_2;
    ASSERT_TRUE(gcedRegisterWatchWinMsg(Watch_Window_Message));
    Pending().clear();
  }
  void TearDown() override {
    (void)gcedRemoveWatchWinMsg(Watch_Window_Message);
    // The seam and the mode flags outlive the fixture, so they return to their idle values here; a
    // flag left set would let an earlier rule catch the next test's key.
    G_Batch_Dialog_Seam = Batch_Dialog_Services();
    G_Outer_Frame_Picking = G_Single_Plot_Picking = G_Sign_Placing = G_Frame_Placing = false;
    G_Sign_Turn = G_Frame_Turn = 0;
    G_Preview_Dialog_Kind = 0;
    G_Preview_Next_Row = -1;
    G_BPlot_Cfg.Single_Pick_Mode = 0;
    Pending().clear();
  }
  // Returns a reference into the current document, so clear() empties the host's own queue and not
  // a copy.
  static std::wstring& Pending() { return gcDocManagerPtr()->curDocument()->Pending_Input(); }
};

const std::wstring kEsc(1, L'\x1B');

TEST_F(Window_Watcher_Test, TabTurnsWhatIsBeingPlacedThroughItsThreeOrientations) {
  G_Sign_Placing = true;
  std::vector<int> turns;
  for (int i = 0; i < 3; ++i) {
    gcad_host::Deliver_Key(VK_TAB);
    turns.push_back(G_Sign_Turn);
  }
  // The turn wraps after the third press: 0 to 1, 1 to 2, 2 back to 0. The frame's counter stays
  // put because its placing flag is off.
  EXPECT_EQ(turns, std::vector<int>({1, 2, 0}));
  EXPECT_EQ(G_Frame_Turn, 0);

  G_Sign_Placing = false;
  G_Frame_Placing = true;
  gcad_host::Deliver_Key(VK_TAB);
  gcad_host::Deliver_Key(L'S');  // not Tab: no turn
  EXPECT_EQ(G_Frame_Turn, 1);
  EXPECT_EQ(G_Sign_Turn, 0);
  EXPECT_TRUE(Pending().empty());
}

TEST_F(Window_Watcher_Test, TabDuringSingleSheetPickingRestartsInTheOtherModeBeforeTurningAnything) {
  G_Single_Plot_Picking = true;
  G_Sign_Placing = true;  // the first matching rule wins
  gcad_host::Deliver_Key(VK_TAB);
  EXPECT_EQ(G_BPlot_Cfg.Single_Pick_Mode, 1);
  // The Esc comes first so that the running pick is cancelled before the command for the other
  // mode is read.
  EXPECT_EQ(Pending(), kEsc + L"SinglePlot_SelectW\n");
  Pending().clear();
  gcad_host::Deliver_Key(VK_TAB);
  EXPECT_EQ(G_BPlot_Cfg.Single_Pick_Mode, 0);
  EXPECT_EQ(Pending(), kEsc + L"SinglePlot_SelectP\n");
  EXPECT_EQ(G_Sign_Turn, 0);
}

TEST_F(Window_Watcher_Test, PreviewKeysStepTheRowWithinTheDialogsRows) {
  struct Case {
    int kind;
    int row;
    int key;
    int row_after;
    bool esc;
  };
  // With five rows the last index is 4, so Down at 4 and Up at 0 change nothing. Esc is queued
  // only when the row really moves: Next at 2 gives 3 and an Esc. A row of -1 stays as it is.
  const Case cases[] = {
      {2, 4, VK_DOWN, 4, false}, {2, 0, VK_UP, 0, false},     {2, 2, VK_NEXT, 3, true},
      {2, 2, VK_LEFT, 1, true},  {2, 3, VK_RIGHT, 4, true},   {2, 1, VK_PRIOR, 0, true},
      {2, 2, VK_TAB, 2, false},  {1, 0, VK_DOWN, 0, false},  // dialog 1 is not open: no rows
      {0, 2, VK_DOWN, 2, false}, {2, -1, VK_DOWN, -1, false},
  };
  for (const Case& c : cases) {
    G_Preview_Dialog_Kind = c.kind;
    G_Preview_Next_Row = c.row;
    Pending().clear();
    gcad_host::Deliver_Key(c.key);
    EXPECT_EQ(G_Preview_Next_Row, c.row_after) << c.kind << " " << c.row << " key " << c.key;
    EXPECT_EQ(Pending(), c.esc ? kEsc : L"") << c.kind << " " << c.row << " key " << c.key;
  }
}

TEST_F(Window_Watcher_Test, OnlyKeyDownMessagesActAndTheSKeyIsKnownByItsCode) {
  // Placing is switched on so that a Tab key-down would turn the frame; the counter staying at 0
  // then shows that the key-up itself was ignored.
  G_Frame_Placing = true;
  MSG up;
  up.message = WM_KEYUP;
  up.wParam = VK_TAB;
  Watch_Window_Message(&up);
  EXPECT_EQ(G_Frame_Turn, 0);

  MSG message;
  message.message = WM_KEYDOWN;
  // The virtual-key code of a letter key equals its capital letter in ASCII, so 'S' stands for the
  // key whatever the Shift state.
  message.wParam = 'S';
  EXPECT_TRUE(Is_S_Key_Message(&message));
  message.wParam = VK_TAB;
  EXPECT_FALSE(Is_S_Key_Message(&message));
}

}  // namespace
