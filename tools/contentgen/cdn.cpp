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
#include "../contentserver/Tree.h"

#include <cstdio>
#include <fstream>
#include <string>

int writeCdnList(const std::string& root) {
    // The content server's own scan, so the list and its index agree line for line.
    contentserver::Tree tree;
    if (!tree.scan(root)) {
        std::fprintf(stderr, "cannot scan %s for the CDN list\n", root.c_str());
        return 1;
    }
    std::string r2ix = "R2IX 1\n";
    for (const auto& [folder, files] : tree.folders) r2ix += "/" + folder + "\tPF\n" + tree.listingText(files);
    std::string z = kovrane::phone::zlibStore(r2ix);
    kovrane::platform::makeDirectories(root + "/_cdn/c");
    kovrane::platform::makeDirectories(root + "/_server");
    std::ofstream(root + "/_cdn/c/index.z", std::ios::binary) << z;

    kovrane::Sha256 sha;
    sha.update(z.data(), z.size());
    std::string pinPath = root + "/_server/cdnpin.txt";
    bool fresh = !kovrane::platform::fileExists(pinPath);
    std::ofstream pin(pinPath, std::ios::binary | std::ios::app);
    if (fresh) pin << "QNPN 1\n";
    pin << "index " << tree.etag << " " << kovrane::sha256Hex(sha) << "\n";
    if (!pin) {
        std::fprintf(stderr, "cannot write the CDN list's pin\n");
        return 1;
    }
    return 0;
}
