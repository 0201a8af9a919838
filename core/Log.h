#pragma once
#include <cstdarg>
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
// The text formatted into a buffer of bufferSize bytes, cut there: the log helpers' one formatter.
std::string vformatCut(size_t bufferSize, const char* format, va_list args);

// Control characters removed, so outside text cannot forge or break log lines.
std::string cleanForLog(std::string_view text);
// A word of a local file for a line that says what was wrong with it: cleaned, cut to its first 32
// bytes ("..." after them), in double quotes.
std::string wordForLog(std::string_view word);

// Local folders leave the machine with the log's tail, so the log names them by
// their place in the user's home folder ("~/...") or by what they are.
// The home folder: $HOME when it is absolute and not the root, without a final "/"; else empty.
std::string homeFolder();
// "~" for home itself, "~/rest" for a folder inside it, else the placeholder.
std::string folderForLog(const std::string& path, std::string_view home, const char* placeholder);
// The text with every whole occurrence of the home folder replaced by "~".
std::string withoutHomeFolder(std::string_view text, std::string_view home);

// Moves client.log over 4 MiB aside to client.old.log.
void rotateLog();
inline constexpr long long logRotateBytes = 4194304;

}  // namespace kovrane
