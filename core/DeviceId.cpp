/*
 * Works out the 32-digit identity the client shows the game server. loadDeviceId first hashes the
 * machine GUID together with the computer name; only when there is no GUID does it turn to
 * device_id.txt, where a random identity is read back or newly made and stored. The result sits in
 * one unlocked global string, so the first call must be over before another thread asks.
 */
#include "core/DeviceId.h"

#include "core/Log.h"
#include "core/Prefs.h"
#include "core/Sha256.h"
#include "net/Packet.h"
#include "platform/Files.h"
#include "platform/MachineId.h"
#include "platform/Random.h"

#include <vector>

namespace kovrane {
namespace {

// Hashed before the machine data so the identity belongs to this client alone.
// Changing it changes every identity already known to the server.
constexpr std::string_view identityPrefix = "qelmarbo-zx-kitnum|";

std::string g_deviceId;

// UTF-8 to UTF-16LE, the form the identity has always been hashed in.
// A byte that does not start a well-formed sequence becomes U+FFFD.
void appendUtf16le(std::vector<uint8_t>& out, std::string_view text) {
    auto unit = [&out](uint32_t u) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    };
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<uint8_t>(text[i]);
        // Counts the continuation bytes the lead byte promises. 4 marks a byte that cannot start a
        // sequence: a stray continuation byte, C0, C1, or F5 and above.
        size_t extra = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 4;
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (extra == 0) {
            cp = c;
        } else if (extra < 4 && text.size() - i > extra) {
            uint32_t v = c & (0x3Fu >> extra);
            bool ok = true;
            for (size_t k = 1; k <= extra; ++k) {
                auto cc = static_cast<uint8_t>(text[i + k]);
                ok = ok && (cc & 0xC0) == 0x80;
                v = (v << 6) | (cc & 0x3Fu);
            }
            static constexpr uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms (E0 80 80 decodes to 0, below the 0x800 that three bytes
            // need), surrogates and values past Unicode's end. len then stays 1, so the bytes
            // after the bad one are examined again on their own.
            if (ok && v >= least[extra] && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = extra + 1;
            }
        }
        if (cp >= 0x10000) {
            // Surrogate pair: U+1F600 leaves 0xF600, which gives D83D and DE00.
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
        i += len;
    }
}

std::string fromMachine() {
    std::string guid = platform::machineGuid();
    if (guid.empty()) return {};
    return deviceIdFromMachine(guid, platform::computerName());
}

std::string fromFile() {
    std::string path = prefsPath("device_id.txt");
    std::string text = platform::readWholeFile(path);
    std::string line = text.substr(0, text.find('\n'));
    if (isDeviceIdLine(line)) return line;

    uint8_t bytes[16];
    if (!randomBytes(bytes, sizeof bytes)) {
        // No weak stand-in: this run goes on with a placeholder that is never kept.
        logLine("[device] the system random source failed: no device identity is kept this run");
        return toHex(bytes, sizeof bytes);
    }
    std::string id = toHex(bytes, sizeof bytes);
    if (!platform::writeFileAtomic(path, id + "\n"))
        logLine("[device] device_id.txt could not be written: the next start makes another identity");
    return id;
}

}  // namespace

uint8_t platformCode() { return 2; }

std::string deviceIdFromMachine(std::string_view machineId, std::string_view computerName) {
    std::vector<uint8_t> data(identityPrefix.begin(), identityPrefix.end());
    appendUtf16le(data, machineId);
    // A "|" in UTF-16LE between the two parts, so "ab" with "c" does not hash like "a" with "bc".
    data.push_back(0x7C);
    data.push_back(0x00);
    appendUtf16le(data, computerName);
    Sha256 sha;
    sha.update(data.data(), data.size());
    // Half of the 64 digits, the same length as 16 random bytes in hex, so both sources pass
    // isDeviceIdLine.
    return sha256Hex(sha).substr(0, 32);
}

bool isDeviceIdLine(std::string_view line) {
    if (line.size() != 32) return false;
    for (char c : line)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

const std::string& loadDeviceId() {
    if (g_deviceId.empty()) {
        g_deviceId = fromMachine();
        if (g_deviceId.empty()) g_deviceId = fromFile();
    }
    return g_deviceId;
}

void resetDeviceIdForTest() { g_deviceId.clear(); }

}  // namespace kovrane
