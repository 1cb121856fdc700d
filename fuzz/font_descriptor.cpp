// Descriptor bytes from the fuzzer: loading, tokenising and every value reader
// over each statement's parameters must end with a result, never a crash.
#include "kavo/graphics/desc_parser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string descriptor_path;

// Defines its first parameter as its second, as the font commands do, and reads every parameter in
// every form.
class ExercisingParser : public Kavo::DescParserW {
public:
    bool HandleCommand(const Kavo::ListDataElement& params) override
    {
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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("fuzz_font_descriptor_" + std::to_string(reinterpret_cast<uintptr_t>(&descriptor_path)));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path to_remove = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(to_remove, ec);
    });
    descriptor_path = (folder / "font.txt").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(descriptor_path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    ExercisingParser parser;
    parser.LoadDescriptor(descriptor_path);
    return 0;
}
