/*
 * Checks how Host_List finds installed hosts in the registry and how it registers the plug-in with
 * them. Tests write registry values first, then run discovery and compare the resulting entries,
 * or go on to register and read the written keys back. An entry ties a hive and key path to a host
 * folder and is filed under a version year, and registration writes below that key path. Both
 * fixtures put a temporary folder in place as prefix before a test touches the registry.
 */
#include "installer/host_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "win/win_registry.h"

namespace {

// One path in two forms: the wide P goes to the registry helpers, the narrow Pa is compared with
// the key paths in entries. Change them together.
const std::wstring P = L"SOFTWARE\\Gstarsoft\\GstarCAD";
const std::string Pa = "SOFTWARE\\Gstarsoft\\GstarCAD";

class Discovery : public ::testing::Test {
 protected:
  void SetUp() override { test_support::Use_As_Prefix(prefix_); }
  // Starts from an empty list on each call, so the result reflects only the registry as it stands
  // now; write the keys before calling.
  Host_List Discover() {
    Host_List list;
    list.Discover_Hosts();
    return list;
  }
  test_support::Temp_Folder prefix_;
};

// Flattens entries to "hive|key|folder;" so that one comparison covers their number, order and
// content. Hive 0 is HKEY_CURRENT_USER and 1 is HKEY_LOCAL_MACHINE; no entries give an empty
// string.
std::string Describe(const std::vector<Host_Entry>& entries) {
  std::string text;
  for (const auto& e : entries) text += std::to_string(e.hive) + "|" + e.key_path + "|" + e.folder + ";";
  return text;
}

TEST_F(Discovery, VersionKeyWithLocationGivesOneEntryWithoutTheFoldersBackslash) {
  win::Registry_Set_String(HKEY_CURRENT_USER, P + L"\\R25", L"Location", L"D:\\Gcad 2025\\");
  const Host_List list = Discover();
  // The two paths are normalised in opposite ways: the key path gains a closing backslash, while
  // the folder loses the one it was stored with.
  EXPECT_EQ(Describe(list.Entries(2025)), "0|" + Pa + "\\R25\\|D:\\Gcad 2025;");
  for (int v : {2023, 2024, 2026, 2027}) EXPECT_FALSE(list.Installed(v)) << v;
}

TEST_F(Discovery, LanguageKeyHoldingTheLocationAndItsProbeCollapseIntoOne) {
  win::Registry_Set_String(HKEY_CURRENT_USER, P + L"\\R25\\zh-CN", L"Location", L"D:\\G25");
  // A second entry for the same key would lengthen this string, so the comparison also proves that
  // duplicates are dropped.
  EXPECT_EQ(Describe(Discover().Entries(2025)), "0|" + Pa + "\\R25\\zh-CN\\|D:\\G25;");
}

TEST_F(Discovery, YearNamedKeyLendsItsFolderToTheProbedLanguageKey) {
  // The folder is stored under a key named by year, while the expected entry carries the R26\zh-CN
  // key path with this folder.
  win::Registry_Set_String(HKEY_CURRENT_USER, P + L"\\GstarCAD2026", L"Location", L"D:\\G26\\");
  win::Registry_Set_Dword(HKEY_CURRENT_USER, P + L"\\R26\\zh-CN\\Sub", L"x", 1);
  // The value x only makes the language key exist without a Location of its own, so its folder has
  // to come from elsewhere.
  win::Registry_Set_Dword(HKEY_CURRENT_USER, P + L"\\R26\\zh-CN", L"x", 1);
  EXPECT_EQ(Describe(Discover().Entries(2026)), "0|" + Pa + "\\R26\\zh-CN\\|D:\\G26;");
}

TEST_F(Discovery, MechanicalLocationIsFoundBySecondSearch) {
  // No Location exists here, only MECHLOCATION, and the entry names the subkey that holds it
  // rather than R24.
  win::Registry_Set_String(HKEY_LOCAL_MACHINE, P + L"\\R24\\Mech", L"MECHLOCATION", L"E:\\Mech24");
  EXPECT_EQ(Describe(Discover().Entries(2024)), "1|" + Pa + "\\R24\\Mech\\|E:\\Mech24;");
}

TEST_F(Discovery, LaterProductKeysAndBothHivesAreSearched) {
  const std::wstring later = L"SOFTWARE\\Gstarsoft\\GstarEP\\R27";
  win::Registry_Set_String(HKEY_CURRENT_USER, later, L"Location", L"F:\\EP");
  win::Registry_Set_String(HKEY_LOCAL_MACHINE, later, L"Location", L"F:\\EP");
  // The same key path and folder in two hives stay two entries, with the current user's first.
  EXPECT_EQ(Describe(Discover().Entries(2027)),
            "0|SOFTWARE\\Gstarsoft\\GstarEP\\R27\\|F:\\EP;1|SOFTWARE\\Gstarsoft\\GstarEP\\R27\\|F:\\EP;");
}

TEST_F(Discovery, NoVendorKeyLeavesEveryVersionEmpty) {
  win::Registry_Set_String(HKEY_CURRENT_USER, L"SOFTWARE\\Other\\R25", L"Location", L"C:\\Other");
  const Host_List list = Discover();
  for (int v = kFirst_Host_Version; v <= kLast_Host_Version; ++v) EXPECT_FALSE(list.Installed(v)) << v;
}

TEST_F(Discovery, TheHostsOwnKeysGiveOneEntryPerHive) {
  // The keys a host 2025 leaves: its product root key with "Location" in both hives.
  const std::wstring root = P + L"\\R25\\zh-CN";
  // The machine hive is written first, yet the expected text starts with hive 0, so entry order
  // does not follow the order of writing.
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    win::Registry_Set_String(hive, root, L"Location", L"C:\\Program Files\\Gstarsoft\\GstarCAD2025");
    win::Registry_Set_String(hive, root + L"\\Profiles\\<<Unnamed Profile>>\\General", L"ACAD", L"x");
  }
  const std::string key = Pa + "\\R25\\zh-CN\\";
  EXPECT_EQ(Describe(Discover().Entries(2025)), "0|" + key + "|C:\\Program Files\\Gstarsoft\\GstarCAD2025;1|" + key +
                                                    "|C:\\Program Files\\Gstarsoft\\GstarCAD2025;");
}

TEST_F(Discovery, OverlongFolderValueCountsAsAbsentAndTheSearchGoesBelow) {
  // The 600-character value is neither cut nor stored. The version key counts as having no folder,
  // and the one on the language key below is used.
  win::Registry_Set_String(HKEY_CURRENT_USER, P + L"\\R25", L"Location", std::wstring(600, L'x'));
  win::Registry_Set_String(HKEY_CURRENT_USER, P + L"\\R25\\zh-CN", L"Location", L"D:\\G");
  EXPECT_EQ(Describe(Discover().Entries(2025)), "0|" + Pa + "\\R25\\zh-CN\\|D:\\G;");
}

// One call removes at most one backslash, so two at the end leave one. A lone backslash is the
// first character and stays, and empty text passes through.
TEST(Strip_Trailing_Backslash, DropsOneBackslashButNotTheFirstCharacter) {
  EXPECT_EQ(Strip_Trailing_Backslash("C:\\Inst\\"), "C:\\Inst");
  EXPECT_EQ(Strip_Trailing_Backslash("C:\\Inst\\\\"), "C:\\Inst\\");
  EXPECT_EQ(Strip_Trailing_Backslash("\\"), "\\");
  EXPECT_EQ(Strip_Trailing_Backslash(""), "");
}

class Registration : public Discovery {
 protected:
  std::wstring Get(HKEY hive, const std::wstring& key, const wchar_t* name) {
    std::wstring value;
    EXPECT_TRUE(win::Registry_Get_String(hive, key, name, value)) << name;
    return value;
  }
  DWORD Dword(HKEY hive, const std::wstring& key, const wchar_t* name) {
    // Starts at a number no test expects, so a failed read cannot pass for a stored 0.
    DWORD value = 99;
    EXPECT_TRUE(win::Registry_Get_Dword(hive, key, name, value)) << name;
    return value;
  }
};

TEST_F(Registration, WritesThePluginAndLoaderKeysOfEachHiveNamingModulesThatExist) {
  const std::wstring root = P + L"\\R25\\zh-CN";
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    win::Registry_Set_String(hive, root, L"Location", L"C:\\Program Files\\Gstarsoft\\GstarCAD2025");
    // A stale entry is replaced whole.
    win::Registry_Set_String(hive, root + L"\\Applications\\KV_BatchPlot2025", L"Stale", L"x");
  }
  Host_List list;
  list.Discover_Hosts();
  // Given with a closing backslash, yet the LOADER path below has just one separator before the
  // module name.
  list.Set_Install_Folder("C:\\Inst\\K-BatchPlot\\");
  // One flag per version counted from 2023, so index 2 selects 2025.
  const int flags[kHost_Version_Count] = {0, 0, 1, 0, 0};
  std::vector<std::string> failed;
  list.Register_Selected(flags, failed);
  EXPECT_TRUE(failed.empty());
  for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring plugin = root + L"\\Applications\\KV_BatchPlot2025";
    EXPECT_EQ(Get(hive, plugin, L"LOADER"), L"C:\\Inst\\K-BatchPlot\\KV_RizorArur2023.GRX");
    EXPECT_EQ(Dword(hive, plugin, L"MANAGED"), 0u);
    std::wstring stale;
    EXPECT_FALSE(win::Registry_Get_String(hive, plugin, L"Stale", stale));
    const std::wstring loader = root + L"\\Applications\\Kovrin2025DLLP";
    // The loader path is built on the host's own folder, unlike the plug-in's, which uses the
    // install folder. Host 2025 takes loader number 2024.
    EXPECT_EQ(Get(hive, loader, L"LOADER"), L"C:\\Program Files\\Gstarsoft\\GstarCAD2025\\GLDR2024P.dll");
    EXPECT_EQ(Dword(hive, loader, L"LOADCTRLS"), 2u);
    EXPECT_EQ(Dword(hive, loader, L"MANAGED"), 1u);
  }
}

// The two mappings change at different years: the module switches at 2026, while the loader number
// equals the version up to 2024 and stays 2024 afterwards.
TEST_F(Registration, ModuleNamesAndLoaderNumbersFollowTheHostVersion) {
  struct Case {
    int version;
    const char* module;
    int loader;
  };
  for (const Case& c : {Case{2023, "KV_RizorArur2023.GRX", 2023}, Case{2024, "KV_RizorArur2023.GRX", 2024},
                        Case{2025, "KV_RizorArur2023.GRX", 2024}, Case{2026, "KV_VurevOdir2026.GRX", 2024},
                        Case{2027, "KV_VurevOdir2026.GRX", 2024}}) {
    EXPECT_STREQ(Plugin_Module_Name(c.version), c.module) << c.version;
    EXPECT_EQ(Loader_Number(c.version), c.loader) << c.version;
  }
}

TEST_F(Registration, KeysThatCannotBeOpenedOrValuesTooLongAreReportedNeverCut) {
  Host_List list;
  // This key is never created, so opening it fails and the whole entry yields a single report
  // naming hive and key.
  list.Add_Entry(2026, {0, "SOFTWARE\\Nowhere\\", "D:\\G26"});
  list.Add_Entry(2026, {1, Pa + "\\R26\\", std::string(255, 'h')});
  // Creates the second entry's key so that it opens, leaving value length as the only reason for
  // failure.
  win::Registry_Set_String(HKEY_LOCAL_MACHINE, P + L"\\R26", L"Location", L"x");
  // 253 characters, so the plug-in path comes to 274 with separator and module name; the
  // 255-character host folder makes the loader path 269.
  list.Set_Install_Folder("C:\\" + std::string(250, 'i'));
  std::vector<std::string> failed;
  list.Register_Version(2026, failed);
  // One report for the key that cannot be opened, then one for each of the two values too long
  // under the other entry.
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(failed[0], "HKEY_CURRENT_USER\\SOFTWARE\\Nowhere\\");
  EXPECT_NE(failed[1].find("KV_BatchPlot2026"), std::string::npos);
  EXPECT_NE(failed[2].find("Kovrin2026DLLP"), std::string::npos);
  // An overlong value must not leave a half-written application key behind.
  EXPECT_FALSE(win::Registry_Key_Exists(HKEY_LOCAL_MACHINE, P + L"\\R26\\Applications\\KV_BatchPlot2026"));
  EXPECT_FALSE(win::Registry_Key_Exists(HKEY_LOCAL_MACHINE, P + L"\\R26\\Applications\\Kovrin2026DLLP"));
}

}  // namespace
