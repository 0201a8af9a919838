#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The identity of this machine towards the game server: 32 lower-case hexadecimal
// characters, the same from run to run on one machine.
namespace kovrane {

// The code of this client's platform in the login request.
uint8_t platformCode();

// Computed on the first call (main thread), kept for the rest of the run.
const std::string& loadDeviceId();

// The identity derived from a machine id and a computer name (either may be empty).
std::string deviceIdFromMachine(std::string_view machineId, std::string_view computerName);
// A usable device_id.txt line: exactly 32 characters of 0-9 and a-f.
bool isDeviceIdLine(std::string_view line);

// Forgets the kept identity so the next call computes it again (tests only).
void resetDeviceIdForTest();

}  // namespace kovrane
