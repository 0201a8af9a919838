/*
 * Reads the identity from two files and gethostname, giving an empty string when no usable value
 * is found. The lock guards just the pair of paths, which machineGuid copies first so that the
 * disk reads run without it.
 */
#include "platform/MachineId.h"

#include "platform/Files.h"

#include <mutex>
#include <unistd.h>

namespace kovrane::platform {
namespace {
std::mutex g_lock;
std::string g_files[2] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};

std::string firstLine(const std::string& text) {
    size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}
}  // namespace

void setMachineIdFiles(std::string first, std::string second) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_files[0] = std::move(first);
    g_files[1] = std::move(second);
}

std::string machineGuid() {
    std::string files[2];
    {
        std::lock_guard<std::mutex> lock(g_lock);
        files[0] = g_files[0];
        files[1] = g_files[1];
    }
    for (const std::string& file : files) {
        // A missing file reads as empty, so the loop goes on to the next.
        std::string id = firstLine(readWholeFile(file));
        if (!id.empty() && id.size() <= 79) return id;
    }
    return {};
}

std::string computerName() {
    // The last byte stays zero, so a cut name is still terminated.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    if (name.size() > 15) return {};
    return name;
}

}  // namespace kovrane::platform
