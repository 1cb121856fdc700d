#pragma once
// Weak references to an object that derives from VitalityInformer: the
// references share a small record with the object, and the object's
// destruction marks it dead, so a holder can tell a destroyed object apart
// without touching it. The record is made by the first reference and freed
// with the last of the object and its references. Main thread only.
#include <cstdint>

namespace tarvo {

class VitalityInformer {
    struct Record {
        int32_t count;
        bool alive;
    };

public:
    class Reference {
    public:
        Reference() = default;
        Reference(const Reference& other);
        Reference& operator=(const Reference& other);
        ~Reference();
        // False once the object is destroyed (and for an empty reference).
        bool is_alive() const { return record_ && record_->alive; }

    private:
        friend class VitalityInformer;
        explicit Reference(Record* record) : record_(record) {}
        void release();
        Record* record_ = nullptr;
    };

    Reference vitality_reference();

protected:
    VitalityInformer() = default;
    // A copy is a new object with references of its own.
    VitalityInformer(const VitalityInformer&) {}
    VitalityInformer& operator=(const VitalityInformer&) { return *this; }
    ~VitalityInformer();

private:
    Record* record_ = nullptr;
};

} // namespace tarvo
