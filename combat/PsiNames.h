#pragma once
// The fixed display names of 32 psionics, preferred over the names of the
// psionic data rows.

#include <cstdint>
#include <map>

namespace kovrane {

struct PsiNameEntry {
    const char* name;    // shown when the language is not Chinese
    const char* zhName;  // shown with language 1
};

// Made on first use, never changed.
const std::map<int32_t, PsiNameEntry>& psiNameTable();
// The entry for the id, or null.
const PsiNameEntry* findPsiName(int32_t id);

}  // namespace kovrane
