/*
 * Checks where the device identity comes from: a hash of the machine id and computer name when a
 * machine id can be read, otherwise a random value kept in device_id.txt in the preferences
 * folder. The fixture points both machine id paths at missing files and replaces the random source
 * with a counting one, so a test can tell which way was taken. Because loadDeviceId keeps its
 * result, resetDeviceIdForTest stands for the start of a new run.
 */
#include "core/DeviceId.h"
#include "core/Prefs.h"
#include "platform/Files.h"
#include "platform/MachineId.h"
#include "platform/Random.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace kovrane {
namespace {

TEST(DeviceId, KnownAnswers) {
    // Worked out independently: SHA-256 over the prefix, the UTF-16LE machine id,
    // 7C 00 and the UTF-16LE computer name; the first 32 hexadecimal characters.
    struct Case {
        const char *machine, *computer, *id;
    } cases[] = {
        {"4c4c4544-0042-3510-8052-b4c04f4d3732", "DESKTOP-7QK2", "2163ed755549e9e0b69e14468552a57d"},
        {"4c4c4544-0042-3510-8052-b4c04f4d3732", "", "81ed1780eb3a7db7c249dc77f6f6ca75"},
        // Non-ASCII name: two-byte, and outside the BMP as a surrogate pair.
        {"0f1e2d3c4b5a69788796a5b4c3d2e1f0", "h\xc3\xa9te-\xf0\x9f\x98\x80", "ddfd375de1290949a908c329a27769cc"},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceIdFromMachine(c.machine, c.computer), c.id) << c.computer;
    EXPECT_EQ(platformCode(), 2);
}

// Exactly 32 lower-case hexadecimal characters pass. The last bad line is also 32 long, with a
// carriage return in the final place, so it must fail on the character and not on the length.
TEST(DeviceId, LineCheck) {
    EXPECT_TRUE(isDeviceIdLine("0123456789abcdef0123456789abcdef"));
    for (const char* bad : {"", "0123456789ABCDEF0123456789abcdef", "0123456789abcdef0123456789abcde",
                            "0123456789abcdef0123456789abcdef0", "0123456789abcdef0123456789abcdeg",
                            "0123456789abcdef0123456789abcde\r"})
        EXPECT_FALSE(isDeviceIdLine(bad)) << bad;
}

struct DeviceIdFiles : ::testing::Test {
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    test::ScopedEnv prefs{"KOVRANE_PREFS", (dir.path + "/prefs/").c_str()};
    int randomCalls = 0;

    void SetUp() override {
        ::mkdir(dir.file("prefs").c_str(), 0755);
        // The environment variable was already set when the fixture was built, so the resets come
        // after it and drop what an earlier test left behind.
        resetPrefsFolderForTest();
        resetDeviceIdForTest();
        platform::setMachineIdFiles(dir.file("no-machine-id"), dir.file("no-dbus-id"));
        // A counting source: each identity it makes is different and predictable.
        setRandomSource([this](void* buffer, size_t n) {
            ++randomCalls;
            // The first call fills the buffer with 0x11, which reads as "11" sixteen times; the
            // second gives "12", and so on.
            std::memset(buffer, 0x10 + randomCalls, n);
            return true;
        });
    }
    void TearDown() override {
        // The counting source captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        setRandomSource({});
        platform::setMachineIdFiles("/etc/machine-id", "/var/lib/dbus/machine-id");
        resetDeviceIdForTest();
        resetPrefsFolderForTest();
    }
    std::string idFile() const { return dir.read("prefs/device_id.txt"); }
    // Sixteen pairs make the 32 characters of an identity.
    static std::string repeated(const char* pair) {
        std::string s;
        for (int i = 0; i < 16; ++i) s += pair;
        return s;
    }
};

TEST_F(DeviceIdFiles, MachineIdGivesTheSameIdentityEveryRunAndWritesNothing) {
    dir.write("machine-id", "0f1e2d3c4b5a69788796a5b4c3d2e1f0\n");
    platform::setMachineIdFiles(dir.file("machine-id"), dir.file("no-dbus-id"));
    dir.write("prefs/device_id.txt", repeated("ab") + "\n");  // ignored while the machine id is readable

    const std::string first = loadDeviceId();
    EXPECT_EQ(first, deviceIdFromMachine("0f1e2d3c4b5a69788796a5b4c3d2e1f0", platform::computerName()));
    resetDeviceIdForTest();  // a second run
    EXPECT_EQ(loadDeviceId(), first);
    EXPECT_EQ(idFile(), repeated("ab") + "\n");
    EXPECT_EQ(randomCalls, 0);
}

// There is no machine id here, so a second look at the disk would find the valid "cd" file.
// Getting the same address and the same text shows that the stored value is returned instead.
TEST_F(DeviceIdFiles, KeptForTheRunOnceComputed) {
    const std::string& first = loadDeviceId();
    std::string copy = first;
    dir.write("prefs/device_id.txt", repeated("cd") + "\n");
    EXPECT_EQ(&loadDeviceId(), &first);
    EXPECT_EQ(loadDeviceId(), copy);
}

TEST_F(DeviceIdFiles, WithoutMachineIdTheFileIsMadeOnceAndKept) {
    const std::string id = loadDeviceId();
    EXPECT_EQ(id, repeated("11"));
    EXPECT_EQ(idFile(), id + "\n");
    // The second run must read the identity back from the file; had it made a new one, the result
    // would be "12" repeated and randomCalls would be 2.
    resetDeviceIdForTest();
    EXPECT_EQ(loadDeviceId(), id);
    EXPECT_EQ(randomCalls, 1);
}

TEST_F(DeviceIdFiles, AGoodFileIsUsedAsItStands) {
    // Only the first line counts. A missing newline or further lines are accepted, and the file is
    // not rewritten to tidy it.
    for (std::string text : {repeated("0f") + "\n", repeated("0f"), repeated("0f") + "\nmore\n"}) {
        dir.write("prefs/device_id.txt", text);
        resetDeviceIdForTest();
        EXPECT_EQ(loadDeviceId(), repeated("0f"));
        EXPECT_EQ(idFile(), text);
    }
    EXPECT_EQ(randomCalls, 0);
}

TEST_F(DeviceIdFiles, ABadFileIsReplacedByANewIdentity) {
    const std::string bad[] = {
        "",
        "\n",
        repeated("AB") + "\n",                 // upper case
        repeated("ab").substr(1) + "\n",       // 31 characters
        repeated("ab") + "c\n",                // 33 characters
        repeated("ab").substr(1) + "g\n",      // not hexadecimal
        repeated("ab") + "\r\n",               // the line carries a carriage return
    };
    for (const std::string& text : bad) {
        dir.write("prefs/device_id.txt", text);
        resetDeviceIdForTest();
        const int before = randomCalls;
        const std::string id = loadDeviceId();
        // Exactly one new identity per bad file. The expected pair follows from the call count:
        // the first case gives "11", the seventh "17".
        EXPECT_EQ(randomCalls, before + 1);
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", 0x10 + randomCalls);
        EXPECT_EQ(id, repeated(pair)) << text;
        EXPECT_EQ(idFile(), id + "\n") << text;
    }
}

TEST_F(DeviceIdFiles, AFileThatCannotBeWrittenIsLogged) {
    // The preferences folder is a file, so device_id.txt cannot be made in it.
    dir.write("blocked", "x");
    test::ScopedEnv blocked{"KOVRANE_PREFS", (dir.path + "/blocked/").c_str()};
    // SetUp has already reset the folder for the earlier value, so it must be reset again for the
    // new one to be used.
    resetPrefsFolderForTest();
    const std::string id = loadDeviceId();
    // The run still gets a valid identity although it cannot be stored.
    EXPECT_TRUE(isDeviceIdLine(id));
    std::string log = dir.read("client.log");
    EXPECT_NE(log.find("[device] device_id.txt could not be written"), std::string::npos) << log;
    EXPECT_EQ(log.find(dir.path), std::string::npos);  // no local path in the log
}

TEST_F(DeviceIdFiles, AFailedRandomSourceIsLoggedAndNothingIsKept) {
    // Reports failure without touching the buffer. The caller still gets 32 characters, but they
    // must not reach device_id.txt, or later runs would take them for a good identity.
    setRandomSource([](void*, size_t) { return false; });
    const std::string id = loadDeviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_FALSE(platform::fileExists(dir.file("prefs/device_id.txt")));
    EXPECT_NE(dir.read("client.log").find("[device] the system random source failed"), std::string::npos);
}

}  // namespace
}  // namespace kovrane
