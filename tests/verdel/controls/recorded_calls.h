#pragma once
// The drawing calls a control or spot made on a recording image, each cut to
// its name, position and source rectangle ("Blt 60,0 (0,0,40,30)").
#include <sstream>
#include <string>
#include <vector>

#include "kavo/support/recording_image.h"

inline std::vector<std::string> call_summaries(const KavoTest::RecordingImage& target) {
    std::vector<std::string> summaries;
    for (const std::string& call : target.mCalls) {
        std::istringstream words(call);
        std::string name, position, source;
        words >> name >> position >> source;
        summaries.push_back(name + " " + position + " " + source);
    }
    return summaries;
}
