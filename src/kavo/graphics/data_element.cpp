#include "kavo/graphics/data_element.h"

namespace Kavo {

std::unique_ptr<DataElement> SingleDataElementW::Duplicate() const {
    return std::make_unique<SingleDataElementW>(*this);
}

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(other) {
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
}

ListDataElement& ListDataElement::operator=(const ListDataElement& other) {
    if (this == &other)
        return *this;
    mElementVector.clear();
    mElementVector.reserve(other.mElementVector.size());
    for (const auto& element : other.mElementVector)
        mElementVector.push_back(element->Duplicate());
    return *this;
}

std::unique_ptr<DataElement> ListDataElement::Duplicate() const { return std::make_unique<ListDataElement>(*this); }

} // namespace Kavo
