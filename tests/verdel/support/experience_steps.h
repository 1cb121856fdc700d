#pragma once
// The cached skills document with experience steps of the given sizes, put
// back afterwards: a game rebuilds its level table from it when its
// difficulty is set, and levels gained then give skill points.
#include <memory>
#include <string>
#include <vector>

#include "vexlo/xml/xml_node_reader.h"
#include "verdel/model/game_documents.h"

class ExperienceSteps {
public:
    explicit ExperienceSteps(const std::vector<int>& steps) {
        namespace xml = tarvo::vexlo::xml;
        auto levels = std::make_shared<xml::Node>();
        levels->name = "exp_levels";
        for (int step : steps) {
            auto level = std::make_shared<xml::Node>();
            level->name = "level";
            level->attributes.insert(xml::Attribute("l", std::to_wstring(step)));
            levels->children.push_back(level);
        }
        document_.nodes().insert(document_.nodes().begin(), levels);
    }
    ~ExperienceSteps() { document_.nodes() = saved_; }
    ExperienceSteps(const ExperienceSteps&) = delete;
    ExperienceSteps& operator=(const ExperienceSteps&) = delete;

private:
    tarvo::vexlo::xml::XmlNodeReader& document_ =
        const_cast<tarvo::vexlo::xml::XmlNodeReader&>(tarvo::verdel::skills_xml());
    tarvo::vexlo::xml::NodeList saved_ = document_.nodes();
};
