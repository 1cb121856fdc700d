/*
 * Counts the owners of a small shared record: the informer is one, each non-empty reference
 * another, and whoever brings the count to 0 deletes it.
 */
#include "tarvo/vitality_informer.h"

namespace tarvo {

VitalityInformer::Reference VitalityInformer::vitality_reference() {
    if (!record_)
        record_ = new Record{1, true}; // the informer's own count
    // Counted for the reference returned, whose constructor does not count itself: the first call
    // ends at 2.
    ++record_->count;
    return Reference(record_);
}

VitalityInformer::~VitalityInformer() {
    if (!record_)
        return;
    record_->alive = false;
    if (--record_->count == 0)
        delete record_;
}

VitalityInformer::Reference::Reference(const Reference& other) : record_(other.record_) {
    if (record_)
        ++record_->count;
}

VitalityInformer::Reference& VitalityInformer::Reference::operator=(const Reference& other) {
    // Counting up before the release keeps the record from being freed on self-assignment.
    if (other.record_)
        ++other.record_->count;
    release();
    record_ = other.record_;
    return *this;
}

VitalityInformer::Reference::~Reference() { release(); }

void VitalityInformer::Reference::release() {
    if (record_ && --record_->count == 0)
        delete record_;
    record_ = nullptr;
}

} // namespace tarvo
