// Descriptor bytes from the fuzzer: loading, tokenising and every value reader
// over each statement's parameters must end with a result, never a crash.
#include "kavo/graphics/desc_parser.h"

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input_file.h"

namespace {

const FuzzInputFile input("font_descriptor", "font.txt");

// Defines its first parameter as its second, as the font commands do, and reads every parameter in
// every form.
class ExercisingParser : public Kavo::DescParserW {
public:
    bool HandleCommand(Kavo::ListDataElement& params) override {
        const auto& elements = params.mElementVector;
        std::wstring text;
        std::vector<std::wstring> strings;
        std::vector<int> ints;
        std::vector<double> doubles;
        for (size_t i = 1; i < elements.size(); ++i) {
            const Kavo::DataElement* element = elements[i].get();
            DataToString(element, &text);
            DataToStringVector(element, &strings);
            DataToIntVector(element, &ints);
            DataToDoubleVector(element, &doubles);
            Kavo::ListDataElement list;
            DataToListElement(element, &list);
            ElementToString(element);
        }
        if (elements.size() == 3 && !elements[1]->mIsList) {
            const auto& name = static_cast<const Kavo::SingleDataElementW&>(*elements[1]).mString;
            mDefineMap[name] = elements[2]->Duplicate();
        }
        return elements.size() != 1 || elements[0]->mIsList ||
               static_cast<const Kavo::SingleDataElementW&>(*elements[0]).mString != L"STOP";
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!input.Write(data, size))
        return 0;
    ExercisingParser parser;
    parser.LoadDescriptor(input.Path());
    return 0;
}
