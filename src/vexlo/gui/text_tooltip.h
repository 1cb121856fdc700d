#pragma once
// A tooltip whose content is a static text wrapped at a set width (a third
// of the application's width unless set), in the skin's font or, when the
// skin has none, a 14-point system font. A click handler makes it clickable.
#include <functional>
#include <memory>
#include <string>

#include "vexlo/gui/tooltip.h"

namespace tarvo::vexlo {

class StaticText;

class TextTooltip : public Tooltip {
public:
    // An empty text shows the strings-file text of path + "/text"; a text
    // that is a strings-file key shows that key's text; any other text itself.
    TextTooltip(const std::string& skin_path, const std::wstring& text);
    ~TextTooltip() override;

    void set_text(const std::wstring& text);
    const std::wstring& text() const;
    // Space between the paddings and the text.
    void set_margins(int left, int top, int right, int bottom);
    // 0: a third of the application's width.
    void set_wrap_width(int width);
    // Without a handler presses pass to the controls below.
    void set_on_click(std::function<void()> handler);
    StaticText& static_text() const;

    AcceptResult accepts_event(const events::Event& event) override;
    ProcessResult process_event(const events::Event& event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::shared_ptr<TextTooltip> make_text_tooltip(const std::string& skin_path, const std::wstring& text);

} // namespace tarvo::vexlo
