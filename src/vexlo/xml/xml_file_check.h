#pragma once
// Whether an XML file is whole: the check that settles an interrupted write.
#include <string>

namespace tarvo::vexlo::xml {

// The file parses to its end without an error, every element closed (a file cut short does not).
bool xml_file_reads(const std::string& file_name);

} // namespace tarvo::vexlo::xml
