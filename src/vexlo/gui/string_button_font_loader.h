#pragma once
// How a string button's style turns font ids into fonts. The button hands
// itself to its loader; the loader answers each id through the button's
// matching font setter. The default loader asks the main skin.
#include <string>

namespace tarvo::vexlo {

class StringButton;

class StringButtonFontLoader {
public:
    StringButtonFontLoader() = default;
    virtual ~StringButtonFontLoader() = default;
    StringButtonFontLoader(const StringButtonFontLoader&) = delete;
    StringButtonFontLoader& operator=(const StringButtonFontLoader&) = delete;

    virtual void load_normal_font(const std::string& id) = 0;
    virtual void load_active_font(const std::string& id) = 0;
    virtual void load_disabled_font(const std::string& id) = 0;

    // Set by the button that takes the loader; null before.
    void set_button(StringButton* button) { button_ = button; }
    StringButton* button() const { return button_; }

private:
    StringButton* button_ = nullptr;
};

// Each id is a font resource of the main skin; an unknown id gives no font.
class ResourceFontLoader : public StringButtonFontLoader {
public:
    void load_normal_font(const std::string& id) override;
    void load_active_font(const std::string& id) override;
    void load_disabled_font(const std::string& id) override;
};

} // namespace tarvo::vexlo
