#pragma once
// The content generator's world (tools/contentgen) made once per build for each set of its switches
// and shared by every test process, the shards of a CTest run too; each test takes a copy of its own
// made of hard links, so making one costs next to nothing.

#include <string>
#include <vector>

namespace kovrane::test {

// The folder of the generated world for these switches. The first test process to ask makes it (the
// others wait for it) and it stays, beside the test program, until the generator is rebuilt. Read only:
// nothing may be written, deleted or renamed in it. Empty, with the test failed and the generator's
// output shown, when the generator fails.
const std::string& generatedWorld(const std::vector<std::string>& switches = {});

// Puts the generated world into folder (made when missing; a file of the same name already there stays).
// Its files are hard links to the shared world's: the test may add files, delete or rename them and
// replace them by rename, but a file it writes in place (truncates, appends to, sets the time or mode of)
// must be named in ownCopies, which are copied instead. False, with the test failed, when the world
// could not be made or put there.
bool copyGeneratedWorld(const std::string& folder, const std::vector<std::string>& switches = {},
                        const std::vector<std::string>& ownCopies = {});

}  // namespace kovrane::test
