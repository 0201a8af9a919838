#pragma once
// Content JSON files: comments allowed, a null value for a missing or bad file,
// and readers that take a field's default for a missing key or a value of the
// wrong type, so one bad row never stops the client.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// Parses the content file name (resolved through phone::localFile). A missing
// file gives null silently; one that does not parse logs "json <name>: <error>".
nlohmann::json loadJson(const std::string& name);

// The rows of doc's member: an array's elements or an object's values; none
// when doc is not an object or the member is missing or of another type.
std::vector<const nlohmann::json*> jsonRows(const nlohmann::json& doc, const char* member);
// The elements of an array or the values of an object; none for anything else.
std::vector<const nlohmann::json*> jsonElements(const nlohmann::json& value);

bool jsonHas(const nlohmann::json& row, const char* key);
// A number (integral, or a float truncated) or bool within i32; else the default.
int32_t jsonInt(const nlohmann::json& row, const char* key, int32_t fallback);
// A string; else the default.
std::string jsonString(const nlohmann::json& row, const char* key, const std::string& fallback = {});

}  // namespace kovrane
