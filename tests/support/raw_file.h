#pragma once
// Whole files written and read byte for byte, past the code under test.
#include <fstream>
#include <iterator>
#include <string>

inline void write_raw(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_raw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // One read of the file's length: a benchmark's reference reads files through this too.
    std::string bytes;
    if (in.seekg(0, std::ios::end)) {
        const std::streamoff length = in.tellg();
        in.seekg(0);
        if (length > 0) {
            bytes.resize(size_t(length));
            bytes.resize(size_t(in.read(bytes.data(), length).gcount()));
        }
    }
    // Whatever the length did not cover (a file that grew, or one that tells no length).
    in.clear();
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes;
}
