#pragma once
// An XML document of the game's data read from text, through a file of a
// temporary folder, as the game reads its data documents.
#include <string>

#include "support/raw_file.h"
#include "support/temp_dir.h"
#include "vexlo/xml/xml_node_reader.h"

inline tarvo::vexlo::xml::XmlNodeReader fixture_document(const std::string& xml_text) {
    TempDir dir;
    const std::string path = dir / "fixture.xml";
    write_raw(path, xml_text);
    return tarvo::vexlo::xml::XmlNodeReader(path);
}
