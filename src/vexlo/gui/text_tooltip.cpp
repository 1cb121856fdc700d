/*
 * Fills a tooltip with one wrapped text and makes it react to presses. The constructor resolves
 * the text, font and colour from the skin, then lays everything out; later changes of text,
 * margins or wrap width store their value and run the same layout. A press inside the box runs the
 * click handler, if one is set, and counts as handled.
 */
#include "vexlo/gui/text_tooltip.h"

#include <exception>

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/sys_font.h"
#include "vexlo/gui/screen_system.h"
#include "vexlo/gui/static_text.h"
#include "vexlo/resources/skin.h"
#include "tarvo/code_page.h"

namespace tarvo::vexlo {

struct TextTooltip::Impl {
    explicit Impl(TextTooltip& owner) : owner(owner), text(std::make_shared<StaticText>()) {}

    void relayout();

    TextTooltip& owner;
    std::shared_ptr<StaticText> text;
    // Owned here because the text is given a plain pointer; stays null when the skin supplies a
    // font.
    std::unique_ptr<Kavo::SysFont> fallback_font;
    Sides margins;
    int wrap_width = 0;
    std::function<void()> on_click;
};

// The order matters: set_content places the text at the paddings and sizes the box without the
// margins, so both are set again afterwards. With paddings of 10, margins of 5 and a text of 200
// by 40, the text lies at (15, 15) in a box of 230 by 70.
void TextTooltip::Impl::relayout() {
    text->set_dimensions({wrap_width != 0 ? wrap_width : application_width() / 3, 0});
    text->fit_to_text();
    owner.set_content(text);
    const Sides& p = owner.paddings();
    const int left = p.left + margins.left;
    const int top = p.top + margins.top;
    const int right = p.right + margins.right;
    const int bottom = p.bottom + margins.bottom;
    text->set_position({left, top});
    const math::Dimensions2<int> size = text->dimensions();
    owner.set_dimensions({size.width() + left + right, size.height() + top + bottom});
}

TextTooltip::TextTooltip(const std::string& skin_path, const std::wstring& text)
    : Tooltip(skin_path), impl_(std::make_unique<Impl>(*this)) {
    Impl& s = *impl_;
    s.text->set_position({paddings().left, paddings().top});
    // Without a skin the text is shown as given and the colour is left alone.
    Skin* main = skin();
    std::wstring shown = text;
    if (main) {
        const std::string key = to_narrow_string(text);
        if (text.empty())
            shown = main->text(skin_path + "/text");
        else if (main->text_exist(key))
            shown = main->text(key);
    }
    s.text->set_text(shown);
    Kavo::Font* font = nullptr;
    try {
        if (main)
            font = main->font(skin_path + "/font");
    } catch (const std::exception&) {
        // No font in the skin: the system font below stands in.
    }
    if (!font) {
        s.fallback_font = std::make_unique<Kavo::SysFont>(Kavo::gKavoApp, "SansSerif", 14, 0);
        font = s.fallback_font.get();
    }
    s.text->set_font(font);
    if (main)
        s.text->set_color(main->color(skin_path + "/text"));
    s.relayout();
}

TextTooltip::~TextTooltip() = default;

// Shows the string as given: unlike the constructor, it looks up no key.
void TextTooltip::set_text(const std::wstring& text) {
    impl_->text->set_text(text);
    impl_->relayout();
}

const std::wstring& TextTooltip::text() const { return impl_->text->text(); }

void TextTooltip::set_margins(int left, int top, int right, int bottom) {
    impl_->margins = {left, top, right, bottom};
    impl_->relayout();
}

void TextTooltip::set_wrap_width(int width) {
    impl_->wrap_width = width;
    impl_->relayout();
}

void TextTooltip::set_on_click(std::function<void()> handler) { impl_->on_click = std::move(handler); }
StaticText& TextTooltip::static_text() const { return *impl_->text; }

// Takes select presses wherever they fall; process_event checks the position.
AcceptResult TextTooltip::accepts_event(const events::Event& event) {
    return AcceptResult(dynamic_cast<const SelectPressEvent*>(&event) != nullptr);
}

ProcessResult TextTooltip::process_event(const events::Event& event) {
    const auto* press = dynamic_cast<const SelectPressEvent*>(&event);
    // A press that already has a taker is left alone, as is one outside the box or without a
    // handler.
    if (!press || event.taker() || !impl_->on_click || !contains_point(press->position()))
        return ProcessResult();
    // The handler may close the tooltip's screen and destroy it.
    const std::function<void()> click = impl_->on_click;
    // No member may be touched after this call, as the object may be gone; the copied handler is a
    // local and outlives it.
    click();
    return ProcessResult(true);
}

std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const std::wstring& text) {
    return std::make_shared<TextTooltip>(skin_path, text);
}

} // namespace tarvo::vexlo
