#pragma once
#include <string>

// What identifies this machine: its stable machine id and its host name.
namespace kovrane::platform {

// The machine id (newline trimmed); empty when none can be read or it is longer than 79 characters.
std::string machineGuid();
// The first file of these that holds a usable id wins; tests point it elsewhere.
void setMachineIdFiles(std::string first, std::string second);
// The host name; empty on failure or when longer than 15 characters (the identity's fixed width).
std::string computerName();

}  // namespace kovrane::platform
