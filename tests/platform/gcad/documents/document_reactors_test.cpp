// What the host tells document-manager reactors, and what a document's input point does with its monitors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gcad/db/gcdb_database.h"
#include "gcad/ed/documents.h"
#include "gcad/ed/input_points.h"
#include "support/host_session.h"

namespace {

// Notes each notification with the document named and the one current at that moment.
class Recorder : public GcApDocManagerReactor {
 public:
  std::vector<std::wstring> heard;

 private:
  // An entry reads like "created Second.dwg current First.dwg". Its second half tells whether the
  // host had already switched documents when it sent the notification, which the order of calls
  // alone would not show.
  void Note(const wchar_t* what, GcApDocument* document) {
    GcApDocument* current = gcDocManagerPtr()->curDocument();
    heard.push_back(std::wstring(what) + L" " + document->docTitle() + L" current " +
                    (current ? current->docTitle() : L"none"));
  }
  void documentCreated(GcApDocument* d) override { Note(L"created", d); }
  void documentToBeActivated(GcApDocument* d) override { Note(L"to-be-activated", d); }
  void documentBecameCurrent(GcApDocument* d) override { Note(L"became-current", d); }
  void documentToBeDestroyed(GcApDocument* d) override { Note(L"to-be-destroyed", d); }
};

class Counting_Monitor : public GcEdInputPointMonitor {
 public:
  std::vector<GcGePoint3d> seen;
  Gcad::ErrorStatus monitorInputPoint(const GcEdInputPoint& input, GcEdInputPointMonitorResult&) override {
    seen.push_back(input.rawPoint());
    return Gcad::eOk;
  }
};

TEST(Document_Reactors, OpeningSwitchingAndClosingAreToldInTheHostsOrder) {
  test_support::Host_Session host;
  GcApDocManager* manager = gcDocManagerPtr();
  GcApDocument* first = manager->curDocument();
  const std::wstring first_title = first->docTitle();
  Recorder recorder;
  manager->addReactor(&recorder);
  // Adding a document also makes it current: "created" is heard while the first is still current,
  // and both activation calls come after the switch.
  GcApDocument* second = manager->Add_Document(L"C:\\plans\\Second.dwg", std::make_shared<GcDbDatabase>(true));
  // Switching back first means the document being closed is not the current one, so its
  // destruction is heard with the first document current and no activation follows.
  ASSERT_EQ(manager->setCurDocument(first), Gcad::eOk);
  manager->Close_Document(second);
  // The recorder is a local that dies before the host session, so it must be taken off while it
  // still exists.
  manager->removeReactor(&recorder);
  const std::vector<std::wstring> expected = {
      L"created Second.dwg current " + first_title,
      L"to-be-activated Second.dwg current Second.dwg",
      L"became-current Second.dwg current Second.dwg",
      L"to-be-activated " + first_title + L" current " + first_title,
      L"became-current " + first_title + L" current " + first_title,
      L"to-be-destroyed Second.dwg current " + first_title,
  };
  EXPECT_EQ(recorder.heard, expected);

  // The caller owns the iterator it is given, hence the unique_ptr.
  std::unique_ptr<GcApDocumentIterator> open(manager->newGcApDocumentIterator());
  int count = 0;
  for (; !open->done(); open->step()) ++count;
  EXPECT_EQ(count, manager->documentCount());
}

TEST(Input_Points, MonitorsAreToldOfEachCursorMoveAsOftenAsTheyWereAdded) {
  test_support::Host_Session host;
  GcEdInputPointManager* points = gcDocManagerPtr()->curDocument()->inputPointManager();
  Counting_Monitor monitor;
  ASSERT_EQ(points->addPointMonitor(&monitor), Gcad::eOk);
  ASSERT_EQ(points->addPointMonitor(&monitor), Gcad::eOk);
  points->Move_Cursor(GcGePoint3d(1, 2, 3));
  // Added twice, the monitor hears one move twice.
  EXPECT_EQ(monitor.seen.size(), 2u);
  // One removal takes off both registrations: the count drops to 0, a second removal finds
  // nothing, and the next move leaves the tally at 2.
  EXPECT_EQ(points->removePointMonitor(&monitor), Gcad::eOk);
  EXPECT_EQ(points->Monitor_Count(&monitor), 0);
  EXPECT_EQ(points->removePointMonitor(&monitor), Gcad::eKeyNotFound);
  points->Move_Cursor(GcGePoint3d(4, 5, 6));
  EXPECT_EQ(monitor.seen.size(), 2u);
}

}  // namespace
