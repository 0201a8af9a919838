#pragma once
// What the content fuzz targets share: a check that names the broken rule, and a
// storage folder of their own for the readers that take files.

#include <cstddef>
#include <cstdint>
#include <string>

namespace kovrane {
struct Assets;
}

namespace kovrane::fuzz {

[[noreturn]] void fail(const char* what, const char* file, int line);
#define FUZZ_CHECK(c)                                        \
    do {                                                     \
        if (!(c)) ::kovrane::fuzz::fail(#c, __FILE__, __LINE__); \
    } while (0)

// A fresh folder under /dev/shm (else /tmp), removed at exit, made the content
// module's storage folder; the content server is a closed local port, so nothing
// is ever fetched. SDL's log is silenced (the module logs every refused name).
std::string setUpStorage(const char* target);

// The world and looks readers take their files from the storage folder's content
// (setUpStorage first): every file there is available at once, nothing is fetched.
void serveContentToWorld();

// setUpStorage and serveContentToWorld, then a picture cache the target keeps for its whole run.
Assets& setUpWorldStorage(const char* target);

// Writes bytes to the file at path, making its folders; aborts when it cannot.
void writeFile(const std::string& path, const std::string& bytes);

// Removes every one of the count content files and writes the input's bytes after byte 0 as the one
// byte 0 picks (size at least 1); returns its index.
size_t writeInputAs(const char* const* files, size_t count, const uint8_t* data, size_t size);

// Every few thousand inputs client.log is moved aside, so a long run stays small.
void countInput();

}  // namespace kovrane::fuzz
