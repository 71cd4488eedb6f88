// The host installations found in the registry per version, and the autoload entries written under them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Versions the installer knows, and the size of the buffers it forms paths, keys and values in.
constexpr int kFirst_Host_Version = 2023;
constexpr int kLast_Host_Version = 2027;
constexpr int kHost_Version_Count = kLast_Host_Version - kFirst_Host_Version + 1;
constexpr std::size_t kSetup_Buffer = 260;

// One installation of a host version: hive 0 is the current user's, 1 the machine's.
struct Host_Entry {
  int hive = 0;
  std::string key_path;  // relative to the hive, ending in a backslash
  std::string folder;    // program folder, without a trailing backslash
};

class Host_List {
 public:
  // Fills the entries of every version; called once, before the dialog opens.
  void Discover_Hosts();
  const std::vector<Host_Entry>& Entries(int version) const;
  bool Installed(int version) const { return !Entries(version).empty(); }

  void Set_Install_Folder(const std::string& folder);
  const std::string& Install_Folder() const { return install_folder_; }

  // Writes the autoload keys of every entry of the versions whose flag is set; what could not be written is
  // appended to failed, one line each.
  void Register_Selected(const int flags[kHost_Version_Count], std::vector<std::string>& failed);
  void Register_Version(int version, std::vector<std::string>& failed);

  // Copies fonts and loader modules once into each host folder of the ticked versions.
  void Copy_Host_Files(const int flags[kHost_Version_Count], std::vector<std::string>& failed);

  // Tests fill the list by hand.
  void Add_Entry(int version, const Host_Entry& entry) { hosts_[version - kFirst_Host_Version].push_back(entry); }

 private:
  void Scan_Product_Key(const char* product);
  void Scan_Hive(int hive, const char* product);
  void Find_Location_Value(void* key, const std::string& path);
  void Probe_Language_Keys(const char* product);
  void Probe_Hive(int hive, const char* product);
  void Clean_Up(int version);

  std::vector<Host_Entry> hosts_[kHost_Version_Count];
  std::string value_name_ = "Location";
  std::vector<std::string> found_keys_;
  std::vector<std::string> found_folders_;
  std::string install_folder_;
};

extern Host_List G_Host_List;

// Drops one backslash when it is the last character and not the first.
std::string Strip_Trailing_Backslash(std::string text);
// Joins the parts into out when the result fits a buffer of kSetup_Buffer characters with its null.
[[nodiscard]] bool Join_Fits(std::string& out, std::initializer_list<std::string_view> parts);
// The plug-in module a host version loads, and the loader module number it uses.
const char* Plugin_Module_Name(int version);
int Loader_Number(int version);
