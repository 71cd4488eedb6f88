/*
 * Tests the reactors that keep the plug-in in step with the host. Erasing a numbered frame marker
 * in a watched drawing must remove its row from the batch dialog, which a recording function
 * stands in for here. The manager keeps a list with one node per drawing, and the point monitor
 * follows the current document. The last tests cover the editor reactor, whose flags record a
 * MENUBAR change and the start of the merge command. Detaching has to come before a document is
 * closed for good, as TearDown does it.
 */
#include "plugin/reactors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/batch_dialog_seam.h"
#include "core/neighbour_services.h"
#include "frames/frame_markers.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "gcad/ed/command_line.h"
#include "gcad/ed/command_stack.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/editor.h"
#include "gcad/ed/input_points.h"
#include "gcad/ed/sysvars.h"
#include "plot/pdf_merge.h"
#include "plugin/input_monitor.h"
#include "support/host_session.h"
#include "win/transcript.h"

namespace {

// Rows reported through the dialog seam, in order. It is global and so outlives a test, which is
// why SetUp empties it.
std::vector<int> g_removed_rows;

void Record_Row(int row) { g_removed_rows.push_back(row); }

// Adds an entity to model space and takes over the pointer. Once appended, the entity belongs to
// the database and is closed; if opening or appending fails it is still ours and is deleted.
// Either way the caller must not use the pointer again.
GcDbObjectId Append(GcDbDatabase* db, GcDbEntity* entity) {
  GcDbBlockTableRecord* model = nullptr;
  if (gcdbOpenObject(model, db->modelSpaceId(), GcDb::kForWrite) != Gcad::eOk) {
    delete entity;
    return GcDbObjectId();
  }
  GcDbObjectId id;
  if (model->appendGcDbEntity(id, entity) == Gcad::eOk)
    entity->close();
  else
    delete entity;
  model->close();
  return id;
}

// Numbers count from 1 and dialog rows from 0, so marker 3 stands for row 2. A marker numbered 0
// has no row.
GcDbObjectId Add_Marker(GcDbDatabase* db, int number) {
  auto* marker = new Temp_PlotRec();
  marker->Number = number;
  return Append(db, marker);
}

// Erases an object or brings it back. It returns void because ASSERT_EQ leaves the function with a
// plain return, which ends this helper but not the test that called it.
void Set_Erased(GcDbObjectId id, bool erased) {
  GcDbObject* object = nullptr;
  // The last argument allows erased objects to be opened; without it an erase could not be undone
  // here.
  ASSERT_EQ(gcdbOpenObject(object, id, GcDb::kForWrite, true), Gcad::eOk);
  EXPECT_EQ(object->erase(erased), Gcad::eOk);
  object->close();
}

// The reactors as start-up leaves them on the session's drawing; the batch dialogs seen through the seam.
class Reactors_Test : public ::testing::Test {
 protected:
  // Must stay the first member: members are initialised in this order, and the two below ask the
  // running host for its document manager and current document.
  test_support::Host_Session host;
  GcApDocManager* documents = gcDocManagerPtr();
  GcApDocument* first = documents->curDocument();
  std::vector<GcApDocument*> opened;

  void SetUp() override {
    // The marker class has to be registered before a test creates a marker.
    Register_Frame_Marker_Classes();
    g_removed_rows.clear();
    // Sends row removals to the recorder, so no dialog is needed.
    G_Batch_Dialog_Seam.Remove_Row = Record_Row;
    G_Marker_List_Link = true;
    Attach_Point_Monitor();
    G_Doc_Reactor_Manager = new Doc_Reactor_Manager;
    // The first drawing was open before the manager existed, so it is attached by hand; drawings
    // opened later get their reactor without such a call.
    G_Doc_Reactor_Manager->Attach_Database(first);
    (void)documents->lockDocument(first);
  }
  void TearDown() override {
    // Reactors and monitor come off while the documents are still open. The manager is detached
    // before it is deleted, so that no drawing is left with a reactor of a manager that is gone.
    if (G_Doc_Reactor_Manager != nullptr) {
      G_Doc_Reactor_Manager->Detach_All();
      delete G_Doc_Reactor_Manager;
      G_Doc_Reactor_Manager = nullptr;
    }
    Detach_Point_Monitor();
    for (GcApDocument* document : opened) documents->Close_Document(document);
    (void)documents->setCurDocument(first);
    (void)documents->unlockDocument(first);
    // Puts the default services back, so that later tests do not report to the recorder.
    G_Batch_Dialog_Seam = Batch_Dialog_Services();
    Delete_Frame_Marker_Classes();
  }
  // Opens a drawing as the host does (it becomes current), locked for the test; keeps its database alive.
  GcApDocument* Open(const wchar_t* name, std::shared_ptr<GcDbDatabase>& db) {
    // The caller shares ownership of the database, which therefore stays usable after its document
    // has been closed.
    db = std::make_shared<GcDbDatabase>(true);
    GcApDocument* document = documents->Add_Document(name, db);
    (void)documents->lockDocument(document);
    opened.push_back(document);
    return document;
  }
  void Close(GcApDocument* document) {
    // Taken off the list first, or TearDown would close the same document a second time.
    std::erase(opened, document);
    documents->Close_Document(document);
  }
};

TEST_F(Reactors_Test, AnErasedMarkerRemovesOneRowWhicheverDrawingItIsIn) {
  std::shared_ptr<GcDbDatabase> second_db;
  GcApDocument* second = Open(L"Second.dwg", second_db);
  // Switching back and forth gives no drawing a second reactor.
  ASSERT_EQ(documents->setCurDocument(first), Gcad::eOk);
  ASSERT_EQ(documents->setCurDocument(second), Gcad::eOk);
  ASSERT_EQ(documents->setCurDocument(first), Gcad::eOk);

  const GcDbObjectId in_first = Add_Marker(first->database(), 3);
  const GcDbObjectId in_second = Add_Marker(second_db.get(), 5);
  Set_Erased(in_first, true);
  // One entry, not two: a second reactor on this drawing would have reported row 2 again.
  EXPECT_EQ(g_removed_rows, std::vector<int>({2}));
  Set_Erased(in_second, true);
  EXPECT_EQ(g_removed_rows, std::vector<int>({2, 4}));

  int nodes = 0;
  // Three switches between the drawings must still leave one node for each, holding that
  // document's own database.
  for (const Reactor_Node* node = G_Doc_Reactor_Manager->Head(); node != nullptr; node = node->Next, ++nodes)
    EXPECT_EQ(node->Database, node->Document->database());
  EXPECT_EQ(nodes, 2);
}

TEST_F(Reactors_Test, OnlyTheUsersEraseOfANumberedMarkerRemovesARow) {
  GcDbDatabase* db = first->database();
  const GcDbObjectId marker = Add_Marker(db, 1);
  const GcDbObjectId line = Append(db, new GcDbLine(GcGePoint3d(0, 0, 0), GcGePoint3d(1, 1, 0)));
  const GcDbObjectId unnumbered = Add_Marker(db, 0);

  // Four changes that must leave the dialog alone: erasing a line, erasing a marker without a
  // number, erasing while the link is off, and bringing a marker back.
  Set_Erased(line, true);
  Set_Erased(unnumbered, true);
  G_Marker_List_Link = false;  // the dialog erases its own markers
  Set_Erased(marker, true);
  G_Marker_List_Link = true;
  Set_Erased(marker, false);  // undoing the erase
  EXPECT_TRUE(g_removed_rows.empty());

  // With the link on and the marker present again, the same marker does report: number 1 gives row
  // 0.
  Set_Erased(marker, true);
  EXPECT_EQ(g_removed_rows, std::vector<int>({0}));
}

TEST_F(Reactors_Test, AClosedDrawingTakesItsReactorAndTheMonitorsClaimWithIt) {
  std::shared_ptr<GcDbDatabase> kept;
  GcApDocument* closing = Open(L"Closing.dwg", kept);
  // The opened drawing became current, and the monitor's record moved to it.
  EXPECT_EQ(G_Monitor_Document, closing);
  const GcDbObjectId marker = Add_Marker(kept.get(), 2);
  Close(closing);

  // The database outlives its document here: a reactor left on it would still remove rows.
  Set_Erased(marker, true);
  EXPECT_TRUE(g_removed_rows.empty());
  for (const Reactor_Node* node = G_Doc_Reactor_Manager->Head(); node != nullptr; node = node->Next)
    EXPECT_NE(node->Document, closing);
  // The drawing current again has the monitor.
  EXPECT_EQ(G_Monitor_Document, documents->curDocument());
  EXPECT_EQ(documents->curDocument()->inputPointManager()->Monitor_Count(&G_Input_Point_Monitor), 1);
}

TEST_F(Reactors_Test, UnloadTakesEveryReactorOffItsDrawingAndTheMonitorOffEveryDocument) {
  std::shared_ptr<GcDbDatabase> second_db;
  GcApDocument* second = Open(L"Second.dwg", second_db);
  ASSERT_EQ(documents->setCurDocument(first), Gcad::eOk);
  for (GcApDocument* document : {first, second})
    EXPECT_EQ(document->inputPointManager()->Monitor_Count(&G_Input_Point_Monitor), 1) << document->fileName();
  // Both markers carry a valid number, so a reactor left on either drawing would add a row below.
  const GcDbObjectId in_first = Add_Marker(first->database(), 1);
  const GcDbObjectId in_second = Add_Marker(second_db.get(), 1);

  // After these calls neither erasing nor switching documents may have an effect, although both
  // drawings stay open.
  G_Doc_Reactor_Manager->Detach_All();
  Detach_Point_Monitor();
  EXPECT_EQ(G_Doc_Reactor_Manager->Head(), nullptr);
  EXPECT_EQ(G_Monitor_Document, nullptr);
  Set_Erased(in_first, true);
  Set_Erased(in_second, true);
  EXPECT_TRUE(g_removed_rows.empty());
  for (GcApDocument* document : {first, second})
    EXPECT_EQ(document->inputPointManager()->Monitor_Count(&G_Input_Point_Monitor), 0) << document->fileName();
  // No document reactor is left to put them back.
  ASSERT_EQ(documents->setCurDocument(second), Gcad::eOk);
  EXPECT_EQ(second->inputPointManager()->Monitor_Count(&G_Input_Point_Monitor), 0);
}

TEST_F(Reactors_Test, ADrawingDeletedUnderItsDocumentIsNotTouchedAtUnload) {
  // The manager's node still refers to the replaced database. Detach_All has to notice this and
  // drop the node without calling into an object that no longer exists.
  first->Set_Database(std::make_shared<GcDbDatabase>(true));  // the drawing that had the reactor is gone
  G_Doc_Reactor_Manager->Detach_All();
  EXPECT_EQ(G_Doc_Reactor_Manager->Head(), nullptr);
}

TEST(Editor_Reactor, MenubarChangesCountForTheRunningCommandAndTheMergeStartIsNoted) {
  test_support::Host_Session host;
  MyAcEditorReactor reactor;
  // Both flags are global, so they are set to a known state before the reactor is called directly.
  G_Menubar_Changed = false;
  G_Merge_Command_Started = false;
  // The variable's name is matched without regard to case, as the second change in capitals shows.
  reactor.sysVarChanged(L"menubar", true);
  EXPECT_TRUE(G_Menubar_Changed);
  // The start of a command clears a change noted earlier, so what counts at its end is what
  // happened while it ran.
  reactor.commandWillStart(L"LINE");
  EXPECT_FALSE(G_Menubar_Changed);
  EXPECT_FALSE(G_Merge_Command_Started);
  reactor.sysVarChanged(L"MENUBAR", true);
  reactor.commandEnded(L"LINE");  // the menu is built again
  EXPECT_FALSE(G_Menubar_Changed);
  // The lower-case name must match as well, while LINE above left the flag clear.
  reactor.commandWillStart(L"kx_pdf_merge");
  EXPECT_TRUE(G_Merge_Command_Started);
  G_Merge_Command_Started = false;
}

// A merge command the host does not know gets the host's unknown-command line and never starts: the flag stays
// clear, which is how the merge tells that the loader module is not loaded yet.
TEST(Editor_Reactor, AnUnknownMergeCommandNeverStarts) {
  test_support::Host_Session host;
  MyAcEditorReactor reactor;
  gcedEditor()->addReactor(&reactor);
  G_Merge_Command_Started = false;
  EXPECT_EQ(gcedCommandS(RTSTR, L"Kx_PDF_Merge", RTNONE), RTERROR);
  EXPECT_FALSE(G_Merge_Command_Started);
  EXPECT_NE(win::Transcript_Text().find(L"未知命令\"KX_PDF_MERGE\"。"), std::wstring::npos) << win::Transcript_Text();
  // Registers a command of that name that does nothing. The same call now succeeds, and the start
  // notice sets the flag.
  ASSERT_EQ(gcedRegCmds()->addCommand(L"LOADER_TEST", L"Kx_PDF_Merge", L"Kx_PDF_Merge", 0, [] {}), Gcad::eOk);
  EXPECT_EQ(gcedCommandS(RTSTR, L"Kx_PDF_Merge", RTNONE), RTNORM);
  EXPECT_TRUE(G_Merge_Command_Started);
  // The reactor is a local object, so it must leave the editor's list before the test returns.
  gcedEditor()->removeReactor(&reactor);
  G_Merge_Command_Started = false;
}

}  // namespace
