/*
 * Appends lines to client.log and prepares text for them. The printf-style helpers format into a
 * cut string and hand it to logLine, which replaces the home folder before writing. Control
 * characters are not removed on that path, so callers pass outside text through cleanForLog or
 * wordForLog first.
 */
#include "core/Log.h"

#include "platform/Files.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kovrane {

void logLine(std::string_view line) {
    FILE* f = std::fopen("client.log", "ab");
    if (!f) return;
    // A library's message may quote a local path; the home folder never leaves as it is.
    std::string home = homeFolder();
    // Declared outside the if because line becomes a view into it and is still read by fwrite.
    std::string scrubbed;
    if (!home.empty() && line.find(home) != std::string_view::npos) {
        scrubbed = withoutHomeFolder(line, home);
        line = scrubbed;
    }
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

std::string vformatCut(size_t size, const char* format, va_list args) {
    std::vector<char> buffer(size > 0 ? size : 1);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n < 0) return {};
    // vsnprintf returns the length it wanted, not what fitted: a 20 byte text in a buffer of 8
    // gives n = 20 and len 7.
    size_t len = static_cast<size_t>(n) < buffer.size() ? static_cast<size_t>(n) : buffer.size() - 1;
    return std::string(buffer.data(), len);
}

static void vlogCut(size_t size, const char* format, va_list args) { logLine(vformatCut(size, format, args)); }

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogCut(2048, format, args);
    va_end(args);
}

void logfCut(size_t bufferSize, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogCut(bufferSize, format, args);
    va_end(args);
}

std::string cleanForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass, so UTF-8 text stays intact.
        if (c < 0x20 || c == 0x7f) continue;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string wordForLog(std::string_view word) {
    constexpr size_t most = 32;
    // The cut comes before the cleaning, so the limit counts raw bytes and the result may be
    // shorter.
    return "\"" + cleanForLog(word.substr(0, most)) + (word.size() > most ? "...\"" : "\"");
}

std::string homeFolder() {
    const char* env = std::getenv("HOME");
    std::string home = env ? env : "";
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // With "/" as home, every slash in a text would become "~", so it counts as none.
    if (home.size() < 2 || home[0] != '/') return {};
    return home;
}

namespace {
// A character that would continue a folder name ("/home/al" is not in "/home/alice").
bool continuesName(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c >= 0x80; }
}  // namespace

std::string folderForLog(const std::string& path, std::string_view home, const char* placeholder) {
    if (home.empty() || path.compare(0, home.size(), home) != 0) return placeholder;
    if (path.size() == home.size()) return "~";
    if (path[home.size()] != '/') return placeholder;
    return "~" + path.substr(home.size());
}

std::string withoutHomeFolder(std::string_view text, std::string_view home) {
    // An empty home would match at every position.
    if (home.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(home); at != std::string_view::npos; at = text.find(home, at + 1)) {
        size_t end = at + home.size();
        // A skipped match leaves from alone, so the next append copies it unchanged.
        if (end < text.size() && continuesName(static_cast<unsigned char>(text[end]))) continue;
        out.append(text, from, at - from);
        out += '~';
        from = end;
        // The loop searches from at + 1, which is then exactly end.
        at = end - 1;
    }
    out.append(text, from, std::string_view::npos);
    return out;
}

void rotateLog() {
    long long size = platform::fileSize("client.log");
    if (size == platform::noFile) return;
    if (size >= 0 && size <= logRotateBytes) return;
    // One older log is kept; the previous one goes before client.log takes its name.
    platform::deleteFile("client.old.log");
    platform::moveFile("client.log", "client.old.log");
}

}  // namespace kovrane
