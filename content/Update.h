#pragma once
// The program update: the signed update list, updated data files and the
// replacement of the program.

#include "content/Progress.h"

#include <string>

namespace kovrane::phone {

// The update check on the start-up worker; may ask questions 3 to 6 and end the
// program through Progress::quit with state 4.
void updateWork(Progress& progress);
void loadKeptUpdateList();
void removeReplacedProgram();
// 0 when the new program runs.
int replaceProgram(const std::string& appFile);
// 3 failed (with code), 4 the new program started, else still working.
int installState(int& code);

}  // namespace kovrane::phone
