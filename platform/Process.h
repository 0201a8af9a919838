#pragma once
// This program's own file and command line, and starting another program.

#include <string>
#include <vector>

namespace kovrane::platform {

// The full path of this program's file, read once from /proc/self/exe (later
// calls answer the same even after the file was renamed); empty when unknown.
std::string programPath();

// The command line as the program was started with it, the program's name
// first, before any option was filtered out. Kept once by main.
void keepCommandLine(int argc, char** argv);
const std::vector<std::string>& commandLine();

// Starts the program at path with exactly args (args[0] included) in folder,
// with this process's environment less the named variables and no descriptor
// of this process beyond standard input, output and error. 0 when it started,
// else the error number (a file that is not a program gives one too).
int startProgram(const std::string& path, const std::vector<std::string>& args, const std::string& folder,
                 const std::vector<std::string>& dropVariables);

}  // namespace kovrane::platform
