#pragma once

#include <string>

namespace Kavo {

// What an edit field reports and asks. Not owned by the field.
class EditListener {
public:
    virtual ~EditListener() = default;
    virtual void TextEntered(int id, const std::wstring& text) {
        (void)id;
        (void)text;
    }
    virtual bool AllowKey(int id, int keyCode) {
        (void)id;
        (void)keyCode;
        return true;
    }
    virtual bool AllowChar(int id, wchar_t character) {
        (void)id;
        (void)character;
        return true;
    }
    virtual bool AllowText(int id, const std::wstring& text) {
        (void)id;
        (void)text;
        return true;
    }
};

} // namespace Kavo
