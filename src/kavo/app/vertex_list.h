#pragma once
// A growable list of device vertices with room for 100 inside the object, so
// that a polygon fill or a clipped piece needs no heap memory.
#include <algorithm>
#include <memory>

#include "platform/video/render_device.h"

namespace Kavo {

// A vertex at (x, y) with z 0, reciprocal w 1, no specular colour.
inline platform::TLVertex MakeVertex(float x, float y, uint32_t colour, float u = 0, float v = 0) {
    platform::TLVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.diffuse = colour;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

class VertexList {
public:
    static constexpr int kInlineCapacity = 100;
    using Vertex = platform::TLVertex;

    VertexList() = default;
    VertexList(const VertexList& other) { Assign(other); }
    VertexList& operator=(const VertexList& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }

    int size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    int capacity() const { return mCapacity; }
    void clear() { mSize = 0; }
    Vertex* data() { return mData; }
    const Vertex* data() const { return mData; }
    Vertex& operator[](int i) { return mData[i]; }
    const Vertex& operator[](int i) const { return mData[i]; }

    void Add(const Vertex& vertex) {
        if (mSize == mCapacity)
            Reserve(mCapacity * 2);
        mData[mSize++] = vertex;
    }
    // Grows to at least `capacity`, keeping the contents.
    void Reserve(int capacity) {
        if (capacity <= mCapacity)
            return;
        auto grown = std::make_unique<Vertex[]>(size_t(capacity));
        std::copy_n(mData, mSize, grown.get());
        mHeap = std::move(grown);
        mData = mHeap.get();
        mCapacity = capacity;
    }
    void Assign(const VertexList& other) {
        Reserve(other.mSize);
        std::copy_n(other.mData, other.mSize, mData);
        mSize = other.mSize;
    }

private:
    Vertex mInline[kInlineCapacity];
    std::unique_ptr<Vertex[]> mHeap;
    Vertex* mData = mInline;
    int mSize = 0;
    int mCapacity = kInlineCapacity;
};

} // namespace Kavo
