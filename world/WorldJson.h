#pragma once
// JSON reading for the world and looks sources only (keeps json.hpp out of the
// shared headers).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace kovrane {
struct Assets;
}

namespace kovrane::worldfiles {

// The parsed file, or null when the name resolves to no file. A file that is not
// valid JSON throws the reader's parse error.
nlohmann::json loadJson(Assets& assets, const std::string& name);
// The same for readers inside the frame: a file that does not parse is logged once per name
// ("[json] ...") and reads as missing (null), so a bad file never ends the program.
nlohmann::json loadJsonOrMissing(Assets& assets, const std::string& name);

// Checked conversions: a value that is not a number, or does not fit, throws.
int32_t toI32(const nlohmann::json& v);
float toF32(const nlohmann::json& v);
// An integer in range, as a content test expects ("1", 2.5 and 1e12 are not).
bool isI32(const nlohmann::json& v);

}  // namespace kovrane::worldfiles
