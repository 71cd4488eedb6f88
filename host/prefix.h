// The prefix: the virtual Windows installation gcadhost runs in, made on first use.
#pragma once

#include <string>

namespace gcadhost {

// Picks the prefix folder (--prefix, else $GCADHOST_PREFIX, else ~/.gcadhost), makes its folders and the
// host's own registry keys for the host version where they are missing, and loads the registry.
bool Open_Prefix(const std::string& requested, int hostYear, std::string& error);
// The prefix folder Open_Prefix picks, without touching it.
std::string Prefix_Folder(const std::string& requested);

// The user whose profile the prefix holds.
inline constexpr const wchar_t* kUserName = L"gcad";

}  // namespace gcadhost
