#pragma once
// One line of text entry: the framework's edit field, placed, coloured and
// fonted by the skin, that reports changes and Enter to handlers. It joins
// its parent framework container, so the widget manager feeds it directly.
#include <functional>
#include <memory>
#include <string>

#include "kavo/widgets/edit_listener.h"
#include "kavo/widgets/edit_widget.h"

namespace Kavo {
class Font;
class Image;
class WidgetContainer;
}

namespace tarvo::vexlo {

class EditBox;

namespace impl {

// The listener shared by every edit box; forwards by id to the registered box.
class EBListener : public Kavo::EditListener {
public:
    void TextEntered(int id, const std::wstring& text) override;
    bool AllowKey(int id, int key_code) override;
    bool AllowChar(int id, wchar_t character) override;
    bool AllowText(int id, const std::wstring& text) override;
    // Reached by nothing in the framework's field; kept for boxes that want them.
    void enter(int id);
    bool allow_char(int id, char character);
    bool allow_text(int id, const std::wstring& text);
};

} // namespace impl

class EditBox : public Kavo::EditWidget {
public:
    struct Impl {
        std::string path;
        Kavo::Image* background = nullptr;
        std::function<void(const std::wstring&)> on_enter;
        std::function<void()> on_change;
        std::wstring last_text;
        Kavo::WidgetContainer* parent = nullptr;
        EditBox* box = nullptr;
        ~Impl();
    };

    EditBox(Kavo::WidgetContainer& parent, const std::string& path);
    ~EditBox() override;

    std::wstring text() const { return mString; }
    // The cursor goes to the end, the view back to the start.
    void set_text(const std::wstring& text);
    void set_focus();
    // -1: no limit.
    void set_max_chars(int count) { mMaxChars = count; }
    void set_max_text_width(int pixels) { mMaxPixels = pixels; }
    // The box keeps a copy of the font.
    void set_font(Kavo::Font* font);
    void set_on_change(std::function<void()> handler) { impl_->on_change = std::move(handler); }
    void set_on_enter(std::function<void(const std::wstring&)> handler) { impl_->on_enter = std::move(handler); }
    Impl& impl() { return *impl_; }

    // A change of the text since the last update reaches the change handler once.
    void Update() override;
    void Draw(Kavo::Graphics& g) override;

    virtual bool allow_key(int key_code);
    virtual bool allow_char(char character);
    virtual bool allow_text(const std::wstring& text);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace tarvo::vexlo
