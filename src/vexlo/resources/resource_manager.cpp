/*
 * Adds stepwise group loading with progress counters, and a language override, to the framework's
 * resource manager. start_loading has to come before the load_next calls, as it picks the group
 * and resets the counters they advance. The image, font and sound hooks change the path in the
 * resource record before handing it to the base class, which then loads from the new place.
 */
#include "vexlo/resources/resource_manager.h"

#include "kavo/app/kavo_app_base.h"
#include "kavo/graphics/dd_image.h"
#include "tarvo/directory_iterator.h"
#include "tarvo/report_throw.h"
#include "vexlo/resources/skin.h"
#include "vexlo/app/user_paths.h"

namespace tarvo::vexlo {

namespace {

// Points the record at the language folder's file when one is on disk; the
// record keeps that path for later reloads.
void use_language_file(Kavo::ResourceManager::BaseRes& res) {
    std::string candidate = language_data_path(res.mPath);
    if (any_file_matches(candidate))
        res.mPath = std::move(candidate);
}

} // namespace

bool any_file_matches(const std::string& path) {
    // A dot counts as an extension only after the last separator: "data.v2/logo" has none and is
    // searched for as "data.v2/logo.*".
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("\\/");
    const bool has_extension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    const DirectoryIterator files(has_extension ? path : path + ".*", DirectoryIterator::files);
    // A first position that differs from the end means at least one file matched.
    return DirectoryIterator::differs(files.current(), DirectoryIterator::end_position());
}

ResourceManager::ResourceManager(Kavo::KavoAppBase* app) : Kavo::ResourceManager(app) {}

void ResourceManager::start_loading(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    loaded_ = 0;
    total_ = GetNumResources(group);
}

bool ResourceManager::load_next() {
    if (resources_preloaded()) {
        loaded_ = total_.load();
        return true;
    }
    if (LoadNextResource()) {
        ++loaded_;
        return true;
    }
    // LoadNextResource returns false both at the end of the group and on a failure. Only the error
    // flag tells them apart, so it is checked before the group is marked as loaded.
    if (HadError())
        throw_runtime_error({"vexlo/resources/resource_manager.cpp", __LINE__, "tarvo::vexlo::ResourceManager::load_next"},
                            "Can't load resources");
    mLoadedGroups.insert(mCurResGroup);
    return false;
}

Kavo::DDImage* ResourceManager::load_localized_image(const std::string& path) {
    if (Kavo::DDImage* image = mApp->GetImage(language_data_path(path), true))
        return image;
    return mApp->GetImage(path, true);
}

bool ResourceManager::DoLoadImage(ImageRes* res) {
    use_language_file(*res);
    return Kavo::ResourceManager::DoLoadImage(res);
}

bool ResourceManager::DoLoadFont(FontRes* res) {
    use_language_file(*res);
    return Kavo::ResourceManager::DoLoadFont(res);
}

bool ResourceManager::DoLoadSound(SoundRes* res) {
    use_language_file(*res);
    return Kavo::ResourceManager::DoLoadSound(res);
}

} // namespace tarvo::vexlo
