#pragma once
// The particle encoder: a description in readable text (one "field values"
// line each, angles in degrees, speeds in pixels per step) becomes the
// 128-byte record of a ".psi" file.
#include <string>

namespace databuild {

// The record's bytes; throws, naming the line, on an unknown field or a bad value.
std::string encode_particles(const std::string& text_path);

} // namespace databuild
