#include <gtest/gtest.h>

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
  ASSERT_TRUE(win::Registry_Set_String(HKEY_CURRENT_USER, key, L"LOADER", L"C:\\K-BatchPlot\\a \"b\".grx"));
  ASSERT_TRUE(win::Registry_Set_Dword(HKEY_CURRENT_USER, key, L"MANAGED", 0));
  ASSERT_TRUE(win::Registry_Set_String(HKEY_LOCAL_MACHINE, L"SOFTWARE\\X", L"名", L"值"));
  win::Load_Registry();
  std::wstring loader;
  DWORD managed = 7;
  EXPECT_TRUE(win::Registry_Get_String(HKEY_CURRENT_USER, L"software\\gstarsoft\\GSTARCAD\\r25\\ZH-CN\\applications\\kv_batchplot2025",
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
  ASSERT_TRUE(win::Registry_Set_Dword(HKEY_CURRENT_USER, L"A\\B\\C", L"v", 1));
  HKEY a = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"A", 0, KEY_READ, &a), ERROR_SUCCESS);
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
  EXPECT_EQ(RegQueryValueExW(k, L"s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 4 * sizeof(wchar_t));
  wchar_t small[2];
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
