#pragma once

namespace Kavo {

// What a list widget reports. Not owned by the list.
class ListListener {
public:
    virtual ~ListListener() = default;
    virtual void ListLineClicked(int id, int lineIndex, int clickCount) {
        (void)id;
        (void)lineIndex;
        (void)clickCount;
    }
    virtual void ListRemoved(int id) { (void)id; }
    virtual void ListHighlightChanged(int id, int oldIndex, int newIndex) {
        (void)id;
        (void)oldIndex;
        (void)newIndex;
    }
};

} // namespace Kavo
