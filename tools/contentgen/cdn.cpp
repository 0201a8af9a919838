// The picture CDN's list (R2IX) of the generated world, and the pin line that
// vouches for it:
//   <root>/_cdn/c/index.z        zlib of "R2IX 1\n" and, folder by folder, "/<folder>\tPF\n" and
//                                its file lines exactly as the content server's index has them
//   <root>/_server/cdnpin.txt    "QNPN 1\n" (when new) and the line
//                                index "<the content server's index tag>" <SHA-256 of index.z>
// Written last: the list describes every content file (top-level names beginning
// with '_' are the servers' own, ".part" files are not content), the way the
// content server scans the tree, so both lists agree line for line.

#include "content/Index.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct File {
    std::string name;
    long long size = 0;
    long long time = 0;
};

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

}  // namespace

int writeCdnList(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::vector<File>> folders;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        if (it.depth() == 0 && !rel.empty() && rel[0] == '_') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        size_t slash = rel.rfind('/');
        std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash);
        std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) continue;
        folders[folder].push_back(File{name, static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec)});
    }
    std::string dpix = "DPIX 1\n", r2ix = "R2IX 1\n";
    for (auto& [folder, files] : folders) {
        std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.name < b.name; });
        std::string lines;
        for (const File& f : files)
            lines += f.name + "\t" + std::to_string(f.size) + "\t" + std::to_string(f.time) + "\n";
        dpix += "/" + folder + "\n" + lines;
        r2ix += "/" + folder + "\tPF\n" + lines;
    }
    std::string z = kovrane::phone::zlibStore(r2ix);
    kovrane::platform::makeDirectories(root + "/_cdn/c");
    kovrane::platform::makeDirectories(root + "/_server");
    std::ofstream(root + "/_cdn/c/index.z", std::ios::binary) << z;

    kovrane::Sha256 sha;
    sha.update(z.data(), z.size());
    char tag[32];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(fnv1a(dpix)));
    std::string pinPath = root + "/_server/cdnpin.txt";
    bool fresh = !kovrane::platform::fileExists(pinPath);
    std::ofstream pin(pinPath, std::ios::binary | std::ios::app);
    if (fresh) pin << "QNPN 1\n";
    pin << "index " << tag << " " << kovrane::sha256Hex(sha) << "\n";
    if (!pin) {
        std::fprintf(stderr, "cannot write the CDN list's pin\n");
        return 1;
    }
    return 0;
}
