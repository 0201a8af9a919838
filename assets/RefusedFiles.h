#pragma once
// Content files read and refused (a picture too large or no picture, a sound that does not decode), by
// content name, with what lay on disk when they were read. Such a file is named once for each content of
// it, and is read again only when new bytes for it come or the content module has a newer copy to bring.
// The pictures and the sounds keep their refusals in the one record the picture cache holds; any thread,
// but the look-again's step (keep) on the game loop.

#include "content/Content.h"
#include "platform/Files.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace kovrane {

class RefusedFiles {
public:
    // The file at path, stamped before it was read, was refused: true when this content of it was not
    // met before and is to be named.
    bool note(const std::string& name, const std::string& path, const platform::FileStamp& read);
    // The name's file read well, or none was found: a later refusal is named again.
    void forget(const std::string& name);
    // Whether the name stands for a refused file nothing new has come for: the bytes on disk are the
    // ones refused, and the content module has no newer copy to bring (which it then brings at the
    // name's next ask). A query.
    bool holds(const std::string& name);
    // The game loop's look-again for a missing name: true while its refusal holds. Otherwise a refused copy
    // stops counting as usable (an older one taken for the run after a failed download included), so the
    // name's next ask brings what the listing names. On the game loop, after the bring that took the copy.
    bool keep(const std::string& name);

private:
    struct Refusal {
        std::string path;
        platform::FileStamp read;
    };
    std::mutex lock;
    std::unordered_map<std::string, Refusal> byName;
};

inline bool RefusedFiles::note(const std::string& name, const std::string& path, const platform::FileStamp& read) {
    if (!read.exists) return true;  // gone before it was read: nothing to know it again by
    std::lock_guard<std::mutex> held(lock);
    Refusal& r = byName[name];
    const bool namedBefore = r.path == path && r.read == read;
    r = Refusal{path, read};
    return !namedBefore;
}

inline void RefusedFiles::forget(const std::string& name) {
    std::lock_guard<std::mutex> held(lock);
    byName.erase(name);
}

inline bool RefusedFiles::holds(const std::string& name) {
    Refusal refusal;
    {
        std::lock_guard<std::mutex> held(lock);
        auto it = byName.find(name);
        if (it == byName.end()) return false;
        refusal = it->second;
    }
    return platform::fileStamp(refusal.path) == refusal.read && !phone::newerThanRefused(name);
}

inline bool RefusedFiles::keep(const std::string& name) {
    if (holds(name)) return true;
    bool refusedBefore = false;
    {
        std::lock_guard<std::mutex> held(lock);
        refusedBefore = byName.count(name) > 0;
    }
    if (refusedBefore) phone::refuseCopy(name);
    return false;
}

}  // namespace kovrane
