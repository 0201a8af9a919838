// "old": a program that replaces itself with the real replacement code. The
// checked file, its SHA-256 and size and the storage folder come from the
// environment; the arguments are only handed on. It ends with 0 when the new
// program started, else with the install code.
#include "content/Module.h"
#include "content/Update.h"
#include "content/UpdateList.h"
#include "platform/Process.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kovrane;
    platform::keepCommandLine(argc, argv);
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    phone::updater().folder = env("KOVRANE_OLD_STORE") + "/update";
    // A descriptor the new program must not get.
    ::open("/dev/null", O_RDONLY);
    bool failed = phone::replaceProgram(env("KOVRANE_OLD_APP"), env("KOVRANE_OLD_SHA"),
                                        std::atoll(env("KOVRANE_OLD_SIZE").c_str()));
    int code = 0;
    int state = phone::installState(code);
    std::printf("state %d code %d\n", state, code);
    return failed ? code : 0;
}
