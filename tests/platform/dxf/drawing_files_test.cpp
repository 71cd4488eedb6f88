// Every public drawing opens, its section counts match the survey, and a save reopens the same.
#include "dxf/drawing_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "gcad/db/gcdb_database.h"
#include "gcad/db/gcdb_dictionary.h"
#include "gcad/db/gcdb_entities.h"
#include "gcad/db/gcdb_symtab.h"
#include "win/code_page.h"

namespace fs = std::filesystem;

namespace {

// The build sets this folder; it holds the drawings and the survey SOURCES.md.
const fs::path kDir = GC_PUBLIC_DXF_DIR;

std::wstring W(const std::string& s) { return win::Ansi_To_Wide(s, CP_UTF8); }

struct Survey {
  std::string entities, blocks;
};

// The per-section counts the survey wrote for each file.
std::map<std::string, Survey> Read_Survey() {
  std::ifstream in(kDir / "SOURCES.md");
  std::map<std::string, Survey> out;
  std::string line, file;
  const std::regex head(R"(^### \d+\. `([^`]+)`)");
  std::smatch m;
  // A numbered heading sets the current file, and the count lines after it belong to that file
  // until the next heading. The 20 and 18 below are the lengths of the two line starts, so what
  // stays is the list of counts.
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, head))
      file = m[1];
    else if (line.rfind("- ENTITIES section: ", 0) == 0)
      out[file].entities = line.substr(20);
    else if (line.rfind("- BLOCKS section: ", 0) == 0)
      out[file].blocks = line.substr(18);
  }
  return out;
}

std::string Narrow(const std::wstring& w) { return win::Wide_To_Ansi(w, CP_UTF8); }

std::map<std::string, int> Parse_Counts(const std::string& text) {
  std::map<std::string, int> m;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, ',')) {
    std::stringstream is(item);
    std::string name;
    int n = 0;
    if (is >> name >> n) m[name] = n;
  }
  return m;
}

std::map<std::string, int> To_Narrow(const std::map<std::wstring, int>& w) {
  std::map<std::string, int> m;
  for (const auto& [k, v] : w) m[Narrow(k)] = v;
  return m;
}

// Every text-like value with its handle: TEXT, ATTDEF, ATTRIB strings and MTEXT contents.
std::map<std::uint64_t, std::wstring> Texts(GcDbDatabase* db) {
  std::map<std::uint64_t, std::wstring> out;
  // The map is keyed by handle, so comparing two of them finds a text that moved to another handle
  // as well as one that changed.
  for (GcDbStub* s : db->Objects_In_Order()) {
    if (auto* t = GcDbText::cast(s->object))
      out[s->handle.value()] = t->textString();
    else if (auto* m = GcDbMText::cast(s->object))
      out[s->handle.value()] = m->contents();
  }
  return out;
}

// Handles of the entities; R12 files hold no handles of the objects a host adds in memory.
std::vector<std::uint64_t> Handles(GcDbDatabase* db) {
  std::vector<std::uint64_t> out;
  for (GcDbStub* s : db->Objects_In_Order())
    if (GcDbEntity::cast(s->object) && !s->Erased()) out.push_back(s->handle.value());
  // Sorted so that lists from two databases can be compared as they are, and because
  // set_symmetric_difference needs sorted input.
  std::sort(out.begin(), out.end());
  return out;
}

class Public_Drawing : public testing::TestWithParam<std::string> {};

TEST_P(Public_Drawing, Opens_Counts_And_Survives_A_Save) {
  const std::string name = GetParam();
  std::wstring error;
  auto db = gcad_host::Open_Drawing(W((kDir / name).string()), error);
  ASSERT_TRUE(db) << Narrow(error);

  const auto counts = gcad_host::Count_Sections(db.get());
  // A drawing the survey does not list gets empty counts here, so one that holds entities fails
  // until it is listed.
  const auto survey = Read_Survey()[name];
  // Where this reader and the survey differ, the reason is written in docs/dxf.md.
  EXPECT_EQ(To_Narrow(counts.entities), Parse_Counts(survey.entities)) << name;
  // Where the survey says "(none)" the BLOCKS counts are not compared.
  if (survey.blocks != "(none)") {
    EXPECT_EQ(To_Narrow(counts.blocks), Parse_Counts(survey.blocks)) << name;
  }

  // The process id and the drawing's name keep test processes running side by side from writing to
  // one file.
  const fs::path out = fs::temp_directory_path() / ("gcdxf_" + std::to_string(::getpid()) + "_" + name);
  ASSERT_TRUE(gcad_host::Save_Drawing(db.get(), W(out.string()), error)) << Narrow(error);
  auto again = gcad_host::Open_Drawing(W(out.string()), error);
  ASSERT_TRUE(again) << Narrow(error);
  const auto counts2 = gcad_host::Count_Sections(again.get());
  // Compared with the first read and not with the survey, so a difference from the survey does not
  // fail the save as well.
  EXPECT_EQ(counts2.entities, counts.entities);
  EXPECT_EQ(counts2.blocks, counts.blocks);
  // R12 entities without handles get new ones on each read until the drawing is saved in a later release.
  if (db->Dxf_Release() >= 1012) {
    EXPECT_EQ(Handles(again.get()), Handles(db.get()));
  }
  EXPECT_EQ(Texts(again.get()), Texts(db.get()));
  fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(All, Public_Drawing, testing::ValuesIn([] {
                           std::vector<std::string> names;
                           for (const auto& e : fs::directory_iterator(kDir))
                             if (e.path().extension() == ".dxf") names.push_back(e.path().filename().string());
                           // A directory is listed in no fixed order; sorting keeps the order of
                           // the tests the same from run to run.
                           std::sort(names.begin(), names.end());
                           return names;
                         }()),
                         [](const auto& info) {
                           // GoogleTest allows letters, digits and underscores in these names, so
                           // netdxf_sample.dxf becomes netdxf_sample_dxf. The cast is needed
                           // because isalnum is undefined for negative char values.
                           std::string n = info.param;
                           for (auto& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

bool Has_Text(GcDbDatabase* db, const std::wstring& needle) {
  for (const auto& [h, t] : Texts(db))
    if (t.find(needle) != std::wstring::npos) return true;
  return false;
}

TEST(Public_Drawings, Chinese_Texts_Read_As_Characters) {
  std::wstring error;
  // The two drawings store their Chinese in different ways, so both ways of decoding are covered;
  // here known words are looked for.
  auto utf8 = gcad_host::Open_Drawing(W((kDir / "cn_mechdrawkit_A2_Template.dxf").string()), error);
  ASSERT_TRUE(utf8) << Narrow(error);
  EXPECT_TRUE(Has_Text(utf8.get(), L"审核"));
  EXPECT_TRUE(Has_Text(utf8.get(), L"（图样名称）"));
  auto gbk = gcad_host::Open_Drawing(W((kDir / "cn_dxf2png_test.dxf").string()), error);
  ASSERT_TRUE(gbk) << Narrow(error);
  bool cjk = false;
  // Looks for a character from 4E00 to 9FFF, the main block of Chinese characters. Bytes wrongly
  // read as Latin letters would fall outside it.
  for (const auto& [h, t] : Texts(gbk.get()))
    for (wchar_t c : t) cjk |= (c >= 0x4E00 && c <= 0x9FFF);
  EXPECT_TRUE(cjk);
  // Layout names are decoded too, so the layout must be found by its Chinese name.
  EXPECT_FALSE(gcdbLayoutManager()->findLayoutNamed(L"布局1", gbk.get()).isNull());
}

TEST(Public_Drawings, Binary_And_Ascii_Twins_Read_The_Same) {
  std::wstring error;
  auto a = gcad_host::Open_Drawing(W((kDir / "netdxf_sample.dxf").string()), error);
  auto b = gcad_host::Open_Drawing(W((kDir / "netdxf_sample_binary.dxf").string()), error);
  ASSERT_TRUE(a && b) << Narrow(error);
  // Makes sure that the second file really went through the binary reader; otherwise the
  // comparison would show nothing about it.
  EXPECT_TRUE(b->Read_Binary());
  const auto ca = gcad_host::Count_Sections(a.get()), cb = gcad_host::Count_Sections(b.get());
  EXPECT_EQ(ca.entities, cb.entities);
  EXPECT_EQ(ca.blocks, cb.blocks);
  const auto ha = Handles(a.get()), hb = Handles(b.get());
  std::vector<std::uint64_t> diff;
  // Collects the handles found in just one of the two drawings, so a failure can give their number
  // and the first of them.
  std::set_symmetric_difference(ha.begin(), ha.end(), hb.begin(), hb.end(), std::back_inserter(diff));
  EXPECT_TRUE(diff.empty()) << diff.size() << " first " << (diff.empty() ? 0 : diff.front());
  EXPECT_EQ(Texts(a.get()), Texts(b.get()));
}

}  // namespace
