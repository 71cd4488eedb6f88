// The prefix: the virtual Windows installation gcadhost runs in, made on first use.
#pragma once

#include <string>

namespace gcadhost {

// Opens the prefix as every program does (win::Open_Prefix), then makes the host's installation for the host
// version and its own registry keys where they are missing.
bool Open_Prefix(const std::string& requested, int hostYear, std::string& error);

}  // namespace gcadhost
