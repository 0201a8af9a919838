#pragma once
#include <string>
#include <string_view>

namespace kovrane {

// Appends one line to client.log in the working folder: open, write, close.
// The log's tail travels in crash reports, so no line may carry a password,
// key, token or chat text; texts from the server go through cleanForLog.
void logLine(std::string_view line);
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Same, formatted into a buffer of bufferSize bytes and cut there.
void logfCut(size_t bufferSize, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Control characters removed, so outside text cannot forge or break log lines.
std::string cleanForLog(std::string_view text);

// Moves client.log over 4 MiB aside to client.old.log.
void rotateLog();
inline constexpr long long logRotateBytes = 4194304;

}  // namespace kovrane
