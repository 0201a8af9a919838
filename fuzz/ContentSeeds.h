#pragma once
// The seed corpora of the content fuzz targets, one folder per target under root.

#include <filesystem>

namespace kovrane::fuzz {

// Writes the seeds of every content target (all but link); the number written, or -1 on a failed write.
int writeContentSeeds(const std::filesystem::path& root);

}  // namespace kovrane::fuzz
