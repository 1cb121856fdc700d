#pragma once
// The data set's Ogg effects as the sounds they were made from: the sound builder makes each of them
// once more, as WAV too, from the same recipe, into a folder of the caller's. A decoded Ogg effect
// holds what its WAV twin holds, sample for sample in number.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/raw_file.h"

// Effect name (below data/sounds, '/' for folders) -> the bytes of its WAV twin (a 44-byte header, then
// 16-bit PCM). Empty when the builder fails.
inline std::map<std::string, std::string> ogg_effect_twins(const std::filesystem::path& data_sources,
                                                            const std::string& audio_builder,
                                                            const std::filesystem::path& work) {
    const std::filesystem::path sources = work / "twin_sources";
    const std::filesystem::path out = work / "twins";
    std::filesystem::create_directories(sources / "sounds");
    std::filesystem::create_directories(sources / "music");
    std::ifstream list(data_sources / "sounds" / "sounds.txt");
    std::ofstream twins(sources / "sounds" / "sounds.txt");
    std::map<std::string, std::string> result;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string name, formats, rest;
        if (!(words >> name >> formats) || name[0] == '#' || formats.find("ogg") == std::string::npos)
            continue;
        std::getline(words, rest);
        twins << name << " wav+ogg " << rest << "\n";
        result[name];
    }
    twins.close();
    std::ofstream(sources / "music" / "tunes.txt") << "# none\n";
    const std::string command = "'" + audio_builder + "' '" + sources.string() + "' '" + out.string() + "'";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    for (auto& [name, bytes] : result)
        bytes = read_raw((out / "sounds" / (name + ".wav")).string());
    return result;
}
