// The generated world's sounds:
//   <root>/sounds/sfx/<name>.ogg     short mono effects, one made per family and copied under each name
//   <root>/sounds/music/<tune>.mp3   looping tunes, each its own chord so a switch can be heard
// made with sox (the signal), oggenc (Vorbis) and lame (MP3) from Debian's sox, vorbis-tools and lame.
// sounds/sounds.json, which names the effects, is written with the other tables.

#include "SoundFiles.h"

#include "platform/Files.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

extern char** environ;

namespace contentgen {

namespace {

namespace fs = std::filesystem;

// One sound made with sox's synth, used for every name of its family.
struct SoundFamily {
    const char* id;
    std::vector<std::string> synth;  // the arguments after "synth"
    std::vector<std::string> names;
};

const char* const kClasses[] = {"f", "e", "s", "g"};
const char* const kSexes[] = {"m", "w"};
const int kMonsterCodes[] = {101, 102};  // the generated looks' codes

std::vector<std::string> playerNames(std::initializer_list<const char*> tails) {
    std::vector<std::string> names;
    for (const char* c : kClasses)
        for (const char* s : kSexes)
            for (const char* t : tails) names.push_back(std::string("efat") + c + s + t);
    return names;
}

std::vector<std::string> monsterNames(std::initializer_list<const char*> tails) {
    std::vector<std::string> names;
    for (int code : kMonsterCodes)
        for (const char* t : tails) names.push_back("efmon" + std::to_string(code) + t);
    return names;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<SoundFamily>& families() {
    static const std::vector<SoundFamily> list = [] {
        std::vector<SoundFamily> f;
        f.push_back({"swing",
                     {"0.18", "whitenoise", "vol", "0.4", "highpass", "1800", "fade", "q", "0.01", "0.18", "0.12"},
                     joined(joined(playerNames({"00", "01", "f0"}), monsterNames({"1", "6", "1_1"})), {"efpt39"})});
        f.push_back({"hurt", {"0.22", "square", "220-110", "fade", "q", "0.01", "0.22", "0.1", "vol", "0.3"},
                     joined(playerNames({"02"}), monsterNames({"2"}))});
        f.push_back({"death", {"0.6", "sine", "330-80", "fade", "q", "0.02", "0.6", "0.3", "vol", "0.4"},
                     joined(playerNames({"03"}), monsterNames({"3"}))});
        f.push_back({"impact", {"0.12", "brownnoise", "lowpass", "900", "fade", "q", "0", "0.12", "0.1"},
                     {"efatfczer", "efateczer", "efatsczer", "efatgczer", "efsc017"}});
        std::vector<std::string> steps = monsterNames({"4"});
        for (int w = 1; w <= 5; ++w) steps.push_back("efmv0" + std::to_string(w));
        f.push_back({"step", {"0.06", "pinknoise", "lowpass", "1200", "fade", "q", "0", "0.06", "0.05", "vol", "0.4"},
                     steps});
        f.push_back({"idle", {"0.3", "sine", "520", "tremolo", "12", "80", "fade", "q", "0.05", "0.3", "0.15", "vol", "0.3"},
                     monsterNames({"5"})});
        // The fake world's psionics (Data/psi.json: 5, 7, 8, 12, 14, 30), the own character's warmed
        // names, the combination sounds and the transformation's.
        f.push_back({"psionic", {"0.4", "sine", "660-1320", "fade", "q", "0.02", "0.4", "0.2", "vol", "0.3"},
                     {"efsf001", "efsf002", "efse001", "efse004", "efse006", "efse023", "efse029", "efss001",
                      "efss002", "efsg001", "efsg002", "efsc014", "efsc041", "efpt210", "efpt211", "efftrans00000",
                      "efftrans00001", "efftrans00002", "efftrans00003"}});
        f.push_back({"click", {"0.04", "sine", "1400", "fade", "q", "0", "0.04", "0.03", "vol", "0.4"},
                     {"buttonsound", "loginpresskey", "selectcharchange", "newcharbuttonsound", "newcharwindow"}});
        return f;
    }();
    return list;
}

struct Tune {
    const char* name;
    int root;  // Hz of the chord's lowest note
};
const Tune kTunes[] = {{"city", 262},    {"music03", 294}, {"music04", 330},      {"music05", 349},
                       {"music06", 392}, {"music07", 440}, {"music08", 494},      {"music09", 523},
                       {"battle_field", 196}, {"login_sound", 233}};

// Runs a tool with its arguments, no shell; true when it ran and exited with 0.
bool runTool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started (sox, vorbis-tools, lame)\n", args[0].c_str());
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        return false;
    }
    return true;
}

// A mono 16-bit wave; each of the synth's channels carries one of its signals, mixed down to one.
bool makeWave(const std::string& wave, const std::vector<std::string>& synth, int signals = 1) {
    std::vector<std::string> args{"sox", "-q", "-r", "44100", "-c", std::to_string(signals), "-n",
                                  "-r", "44100", "-c", "1", "-b", "16", wave, "synth"};
    args.insert(args.end(), synth.begin(), synth.end());
    return runTool(args);
}

}  // namespace

const std::vector<std::string>& effectFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const SoundFamily& f : families()) all.insert(all.end(), f.names.begin(), f.names.end());
        return all;
    }();
    return names;
}

const std::vector<std::string>& tuneFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Tune& t : kTunes) all.push_back(t.name);
        return all;
    }();
    return names;
}

int writeSoundFiles(const std::string& root) {
    const std::string work = root + "/_sounds_work";
    const std::string sfx = root + "/sounds/sfx", music = root + "/sounds/music";
    if (!kovrane::platform::makeDirectories(work) || !kovrane::platform::makeDirectories(sfx) ||
        !kovrane::platform::makeDirectories(music)) {
        std::fprintf(stderr, "cannot make the sound folders under %s\n", root.c_str());
        return 1;
    }
    bool ok = true;
    for (const SoundFamily& f : families()) {
        const std::string wave = work + "/" + f.id + ".wav", ogg = work + "/" + f.id + ".ogg";
        if (!makeWave(wave, f.synth) || !runTool({"oggenc", "-Q", "-q", "0", "-o", ogg, wave})) {
            ok = false;
            continue;
        }
        std::error_code error;
        for (const std::string& name : f.names) {
            fs::copy_file(ogg, sfx + "/" + name + ".ogg", fs::copy_options::overwrite_existing, error);
            ok = ok && !error;
        }
    }
    for (const Tune& t : kTunes) {
        // A four-second chord that swells and fades, so the loop's seam is quiet.
        const std::string wave = work + "/" + t.name + ".wav";
        const auto note = [&](double ratio) { return std::to_string(static_cast<int>(t.root * ratio)); };
        ok = makeWave(wave, {"4", "sine", note(1.0), "sine", note(1.26), "sine", note(1.5), "tremolo", "3", "40", "fade",
                             "h", "0.5", "4", "0.5", "norm", "-6"},
                      3) &&
             runTool({"lame", "--quiet", "-b", "48", wave, music + "/" + t.name + ".mp3"}) && ok;
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (!ok) std::fprintf(stderr, "the sounds could not all be made\n");
    return ok ? 0 : 1;
}

}  // namespace contentgen
