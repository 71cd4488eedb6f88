/*
 * Checks a registry that is kept in text files under a temporary prefix folder. The win:: helpers
 * and the Reg calls work on the same keys, so a test can write through one and read through the
 * other. SetUp chooses the prefix before a test touches a key, and each test has a folder of its
 * own. The last test is about handles: many open at once, then closed and invented ones.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/temp_folder.h"
#include "win/win_registry.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override { test_support::Use_As_Prefix(prefix_); }
  test_support::Temp_Folder prefix_;
};

TEST_F(Registry, ValuesSurviveAReloadFromTheHiveFile) {
  const std::wstring key = L"SOFTWARE\\Gstarsoft\\GstarCAD\\R25\\zh-CN\\Applications\\KV_BatchPlot2025";
  // Backslashes and quotes have a meaning of their own in the text form of a registry file, so
  // this value survives only if writing and reading treat them alike.
  ASSERT_TRUE(win::Registry_Set_String(HKEY_CURRENT_USER, key, L"LOADER", L"C:\\K-BatchPlot\\a \"b\".grx"));
  ASSERT_TRUE(win::Registry_Set_Dword(HKEY_CURRENT_USER, key, L"MANAGED", 0));
  ASSERT_TRUE(win::Registry_Set_String(HKEY_LOCAL_MACHINE, L"SOFTWARE\\X", L"名", L"值"));
  // Reading the files anew makes the checks below depend on what reached the disk.
  win::Load_Registry();
  std::wstring loader;
  // Starts at 7 because the stored value is 0: a read that left the variable alone would show.
  DWORD managed = 7;
  // The key and the value name are spelled in another case than when written; the lookup must
  // ignore case.
  EXPECT_TRUE(win::Registry_Get_String(HKEY_CURRENT_USER,
                                       L"software\\gstarsoft\\GSTARCAD\\r25\\ZH-CN\\applications\\kv_batchplot2025",
                                       L"loader", loader));
  EXPECT_EQ(loader, L"C:\\K-BatchPlot\\a \"b\".grx");
  EXPECT_TRUE(win::Registry_Get_Dword(HKEY_CURRENT_USER, key, L"MANAGED", managed));
  EXPECT_EQ(managed, 0u);
  std::wstring value;
  EXPECT_TRUE(win::Registry_Get_String(HKEY_LOCAL_MACHINE, L"SOFTWARE\\X", L"名", value));
  EXPECT_EQ(value, L"值");
  EXPECT_NE(test_support::Read_File(prefix_ / "user.reg").find("REGEDIT4"), std::string::npos);
}

TEST_F(Registry, DeleteKeyRefusesSubkeysButTreeTakesThem) {
  // Setting a value three levels down also creates A and A\B on the way.
  ASSERT_TRUE(win::Registry_Set_Dword(HKEY_CURRENT_USER, L"A\\B\\C", L"v", 1));
  HKEY a = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &a), ERROR_SUCCESS);
  // B still holds C, so it is refused. Once C is gone the same call succeeds, and a further one
  // reports the key as not found.
  EXPECT_NE(RegDeleteKeyW(a, L"B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(a, L"B\\C"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(a, L"B"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyW(a, L"B"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(a);
  EXPECT_FALSE(win::Registry_Key_Exists(HKEY_CURRENT_USER, L"A\\B"));
  EXPECT_TRUE(win::Registry_Key_Exists(HKEY_CURRENT_USER, L"A"));
}

TEST_F(Registry, QueryReportsSizesAndShortBuffers) {
  ASSERT_TRUE(win::Registry_Set_String(HKEY_CURRENT_USER, L"K", L"s", L"abc"));
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"K", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0;
  DWORD size = 0;
  // A null data pointer asks for type and size only. The size is in bytes and counts the
  // terminator: "abc" takes 4 characters.
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 4 * sizeof(wchar_t));
  wchar_t small[2];
  // The size goes in as the room available and comes out as the size of the data, so it must be
  // set again before each call. Room for 2 characters is too little for 4.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  char ansi[16] = {};
  DWORD ansiSize = sizeof ansi;
  EXPECT_EQ(RegQueryValueExA(k, "s", nullptr, &type, reinterpret_cast<BYTE*>(ansi), &ansiSize), ERROR_SUCCESS);
  EXPECT_STREQ(ansi, "abc");
  RegCloseKey(k);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Missing", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
}

}  // namespace

namespace {

class Registry_Handles : public ::testing::Test {
 protected:
  void SetUp() override { test_support::Use_As_Prefix(prefix_); }
  test_support::Temp_Folder prefix_;
};

// Opened keys keep working however many are open, and a closed or made-up handle is refused, never followed.
TEST_F(Registry_Handles, EveryOpenedKeyWorksAndAClosedOneIsRefused) {
  // All 300 handles stay open together until the second loop closes them.
  std::vector<HKEY> keys;
  for (int i = 0; i < 300; ++i) {
    HKEY k = nullptr;
    const std::wstring name = L"Many\\K" + std::to_wstring(i);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    // Each key stores its own index, so a handle that led to another key would read a wrong
    // number.
    const DWORD v = static_cast<DWORD>(i);
    ASSERT_EQ(RegSetValueExW(k, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_SUCCESS) << i;
    keys.push_back(k);
  }
  for (int i = 0; i < 300; ++i) {
    DWORD v = 0, size = 4;
    ASSERT_EQ(RegQueryValueExW(keys[i], L"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
    EXPECT_EQ(v, static_cast<DWORD>(i));
    ASSERT_EQ(RegCloseKey(keys[i]), ERROR_SUCCESS);
  }
  win::Load_Registry();
  DWORD v = 0;
  EXPECT_TRUE(win::Registry_Get_Dword(HKEY_CURRENT_USER, L"Many\\K299", L"v", v));
  EXPECT_EQ(v, 299u);

  // The handle was closed in the loop above but its value is still at hand, so both using it and
  // closing it again must be refused.
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(keys[5], L"v", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(keys[5]), ERROR_INVALID_HANDLE);
  // Not null, and never returned by an open call: code that followed it as a pointer would touch
  // memory it does not own.
  const HKEY made_up = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x7fff12345670u));
  EXPECT_EQ(RegSetValueExW(made_up, L"v", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegDeleteKeyW(made_up, L"x"), ERROR_INVALID_HANDLE);
}

}  // namespace
