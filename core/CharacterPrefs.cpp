#include "core/CharacterPrefs.h"

#include "core/Log.h"
#include "core/Prefs.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <set>

namespace kovrane {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next word from pos on (white space skipped); empty at the end.
std::string_view nextWord(std::string_view line, size_t& pos) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    const size_t start = pos;
    while (pos < line.size() && !isBlank(line[pos])) ++pos;
    return line.substr(start, pos - start);
}

// A whole word that is a decimal int32 (an optional sign, then digits).
bool wholeNumber(std::string_view word, int32_t& out) {
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        if (word.empty() || word.front() == '-') return false;
    }
    const auto [end, err] = std::from_chars(word.data(), word.data() + word.size(), out);
    return err == std::errc{} && end == word.data() + word.size();
}

}  // namespace

bool characterNameStorable(std::string_view name) {
    return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

CharacterLines readCharacterLines(std::string_view text, size_t maxValues, std::string* junk) {
    CharacterLines out;
    size_t start = 0, lineNumber = 0, junkLines = 0;
    std::string firstJunk;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        size_t pos = 0;
        const std::string_view name = nextWord(line, pos);
        if (name.empty()) continue;
        std::vector<int32_t> values;
        while (values.size() < maxValues) {
            const std::string_view word = nextWord(line, pos);
            int32_t v;
            if (word.empty()) break;
            if (!wholeNumber(word, v)) {
                if (junkLines++ == 0)
                    firstJunk = "line " + std::to_string(lineNumber) + ", " + wordForLog(word) + " is no whole number";
                break;
            }
            values.push_back(v);
        }
        out[std::string(name)] = std::move(values);
    }
    if (junk) {
        junk->clear();
        if (junkLines == 1) *junk = "the rest of a line skipped (" + firstJunk + ")";
        else if (junkLines > 1)
            *junk = "the rest of " + std::to_string(junkLines) + " lines skipped (the first: " + firstJunk + ")";
    }
    return out;
}

std::string writeCharacterLines(const CharacterLines& lines) {
    std::string out;
    for (const auto& [name, values] : lines) {
        if (!characterNameStorable(name)) continue;
        out += name;
        for (int32_t v : values) {
            out += ' ';
            out += std::to_string(v);
        }
        out += '\n';
    }
    return out;
}

CharacterLines loadCharacterLines(const std::string& file, size_t maxValues) {
    std::string junk;
    CharacterLines lines = readCharacterLines(platform::readWholeFile(prefsPath(file)), maxValues, &junk);
    if (!junk.empty()) {
        // The files are read again at every entry and after every change: the same junk is told once.
        static std::mutex lock;
        static std::set<std::string> told;
        std::string line = "[prefs] " + file + ": " + junk;
        std::lock_guard<std::mutex> hold(lock);
        if (told.insert(line).second) logLine(line);
    }
    return lines;
}

bool saveCharacterLine(const std::string& file, const std::string& name, const std::vector<int32_t>& values) {
    if (!characterNameStorable(name)) return false;
    const std::string path = prefsPath(file);
    // Another client on the same folder may save its own character between our read and our write. The
    // read-change-write holds a lock on the folder: the file itself is replaced by each write, and a lock
    // file would be one more file in the player's folder.
    const platform::FileLock lock(prefsPath(""));
    CharacterLines all = readCharacterLines(platform::readWholeFile(path));
    if (values.empty())
        all.erase(name);
    else
        all[name] = values;
    return writePrefsFile(path, writeCharacterLines(all));
}

}  // namespace kovrane
