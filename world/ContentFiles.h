#pragma once
// How the world and the looks reach content files: existence, availability
// (remote content is asked for and comes later) and the local path. One place,
// so the reading code does not care where content comes from.

#include <functional>
#include <string>
#include <vector>

namespace kovrane {
struct Assets;
}

namespace kovrane::worldfiles {

// Through the picture cache, which brings remote files on its threads.
bool exists(Assets& assets, const std::string& name);       // the content has the file
bool available(Assets& assets, const std::string& name);    // readable now; a missing remote file is asked for
std::string resolvePath(Assets& assets, const std::string& name);  // local path, empty when not there
bool remoteOn();                                            // content comes from the content server
// Remote content: asks for the files that are not here yet, in one go.
void prefetchFiles(Assets& assets, const std::vector<std::string>& names);

// Where the answers come from; the content module unless another source is set
// (tests serve a folder and hold files back as if still on their way).
struct ContentSource {
    std::function<bool(const std::string&)> exists;
    std::function<bool(const std::string&)> available;
    std::function<std::string(const std::string&)> resolvePath;
    std::function<void(const std::vector<std::string>&)> prefetchFiles;
    bool remote = false;
};
void useContentSource(const ContentSource* source);  // null: the content module again

}  // namespace kovrane::worldfiles
