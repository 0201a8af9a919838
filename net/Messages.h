#pragma once
#include <cstdint>

// One name per opcode and direction.
namespace kovrane::msg {

// Client to server.
inline constexpr uint8_t KeepAliveRequest = 4;
inline constexpr uint8_t CrashReportChunk = 29;

}  // namespace kovrane::msg
