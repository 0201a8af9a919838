#include "core/Log.h"

#include "platform/Files.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace kovrane {

void logLine(std::string_view line) {
    FILE* f = std::fopen("client.log", "ab");
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

static void vlogCut(size_t size, const char* format, va_list args) {
    std::vector<char> buffer(size > 0 ? size : 1);
    int n = std::vsnprintf(buffer.data(), buffer.size(), format, args);
    if (n < 0) return;
    size_t len = static_cast<size_t>(n) < buffer.size() ? static_cast<size_t>(n) : buffer.size() - 1;
    logLine(std::string_view(buffer.data(), len));
}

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
        if (c < 0x20 || c == 0x7f) continue;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

void rotateLog() {
    long long size = platform::fileSize("client.log");
    if (size == platform::noFile) return;
    if (size >= 0 && size <= logRotateBytes) return;
    platform::deleteFile("client.old.log");
    platform::moveFile("client.log", "client.old.log");
}

}  // namespace kovrane
