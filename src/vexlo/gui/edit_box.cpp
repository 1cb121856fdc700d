/*
 * Wraps the framework's edit field, whose listener calls carry only an id; the registry turns that
 * id back into a box. A box registers while its base is being constructed and unregisters first in
 * its destructor, after which Impl takes it out of the parent container. Text changes are found by
 * comparison in Update, not reported per key.
 */
#include "vexlo/gui/edit_box.h"

#include "kavo/graphics/font.h"
#include "kavo/graphics/graphics.h"
#include "kavo/graphics/memory_image.h"
#include "kavo/widgets/widget_manager.h"
#include "vexlo/gui/skinned_widget.h"
#include "vexlo/gui/wrapper_registry.h"
#include "vexlo/resources/skin.h"

namespace tarvo::vexlo {

namespace {

using Registry = impl::WrapperRegistry<EditBox, impl::EBListener>;

} // namespace

namespace impl {

void EBListener::TextEntered(int, const std::wstring&) {}

bool EBListener::AllowKey(int id, int key_code) {
    // An id with no registered box allows the key, as the other lookups below do for their input.
    EditBox* box = Registry::instance().find(id);
    return box ? box->allow_key(key_code) : true;
}

bool EBListener::AllowChar(int, wchar_t) { return true; }

bool EBListener::AllowText(int, const std::wstring&) { return true; }

void EBListener::enter(int id) {
    if (EditBox* box = Registry::instance().find(id); box && box->impl().on_enter)
        box->impl().on_enter(box->text());
}

bool EBListener::allow_char(int id, char character) {
    EditBox* box = Registry::instance().find(id);
    return box ? box->allow_char(character) : true;
}

bool EBListener::allow_text(int id, const std::wstring& text) {
    EditBox* box = Registry::instance().find(id);
    return box ? box->allow_text(text) : true;
}

} // namespace impl

EditBox::Impl::~Impl() {
    // The parent is stored only after AddWidget, so a constructor that throws earlier removes
    // nothing here.
    if (parent)
        parent->RemoveWidget(box);
}

EditBox::EditBox(Kavo::WidgetContainer& parent, const std::string& path)
    : Kavo::EditWidget(Registry::instance().add(this), Registry::instance().listener()),
      impl_(std::make_unique<Impl>()) {
    impl_->path = path;
    impl_->box = this;
    apply_skin_geometry(*this, path);
    delete mFont;
    mFont = nullptr;
    // The main skin must be available before a box is built. A null font is ignored, which leaves
    // mFont null after the delete above.
    set_font(skin()->find_font(path + "/font"));
    impl_->background = skin()->find_image(path);
    apply_skin_colors(*this, path, impl_->background != nullptr,
                      {{COLOR_TEXT, "/text"}, {COLOR_HILITE, "/hilite"}, {COLOR_HILITE_TEXT, "/hilite_text"}});
    parent.AddWidget(this);
    impl_->parent = &parent;
}

EditBox::~EditBox() {
    // Unregistering comes first, so listener calls made during the rest of the teardown no longer
    // find this box.
    Registry::instance().remove(mId);
    impl_.reset();
}

void EditBox::set_text(const std::wstring& text) { SetText(text, true); }

void EditBox::set_focus() {
    if (mWidgetManager)
        mWidgetManager->SetFocus(this);
}

void EditBox::set_font(Kavo::Font* font) {
    if (font)
        SetFont(font);
}

void EditBox::Update() {
    Kavo::EditWidget::Update();
    if (mString == impl_->last_text)
        return;
    // Stored before the handler runs: if the handler sets another text, the next Update sees the
    // difference and reports it too.
    impl_->last_text = mString;
    if (impl_->on_change)
        impl_->on_change();
}

void EditBox::Draw(Kavo::Graphics& g) {
    if (impl_->background)
        g.DrawImage(impl_->background, 0, 0);
    Kavo::EditWidget::Draw(g);
}

bool EditBox::allow_key(int) { return true; }

bool EditBox::allow_char(char) { return true; }

bool EditBox::allow_text(const std::wstring&) { return true; }

} // namespace tarvo::vexlo
