// Loading the declared resources by group or one at a time, lookup by id, and freeing.
#include "kavo/app/kavo_app_base.h"
#include "kavo/common.h"
#include "kavo/graphics/dd_image.h"
#include "kavo/graphics/font.h"
#include "kavo/graphics/font_data.h"
#include "kavo/graphics/image_font.h"
#include "kavo/graphics/sys_font.h"
#include "kavo/imagelib/image_lib.h"
#include "kavo/paths.h"
#include "kavo/resources/resource_manager.h"
#include "kavo/sound/sound_manager.h"

namespace Kavo {

namespace {

// An empty group name stands for the whole map and then counts program-supplied entries too; a
// named group leaves those out.
int CountInGroup(const ResourceManager::ResMap& map, const std::string& group) {
    if (group.empty())
        return int(map.size());
    int count = 0;
    for (const auto& [id, res] : map)
        if (res->mResGroup == group && !res->mFromProgram)
            ++count;
    return count;
}

// The cast is unchecked, so Res must be the type the given map holds. An unknown id gives null and
// adds nothing to the map.
template <class Res>
Res* FindRes(ResourceManager::ResMap& map, const std::string& id) {
    const auto it = map.find(id);
    return it == map.end() ? nullptr : static_cast<Res*>(it->second.get());
}

} // namespace

// Returning the id to -1 is what lets LoadNextResource load the sound again, and it makes a second
// call harmless. The application or its sound manager may be absent, in which case only the id is
// reset.
void ResourceManager::SoundRes::DeleteResource() {
    if (mSoundId >= 0 && gKavoApp != nullptr && gKavoApp->mSoundManager != nullptr)
        gKavoApp->mSoundManager->ReleaseSound(mSoundId);
    mSoundId = -1;
}

// The font goes before its glyph image because an ImageFont may have been built on that image.
// Both pointers are owned here and are cleared, so the resource counts as unloaded.
void ResourceManager::FontRes::DeleteResource() {
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
}

// Loads a whole group in one call. The loop ends both at the end of the list and at the first
// failure, so HadError tells the two apart. After a failure the resources already loaded stay
// loaded, but the group is not entered in mLoadedGroups.
bool ResourceManager::LoadResources(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    StartLoadResources(group);
    while (LoadNextResource()) {}
    if (HadError())
        return false;
    mLoadedGroups.insert(group);
    return true;
}

// Must come before the LoadNextResource calls for a group. The list pointer and iterator refer
// into mResGroupMap itself, not to a copy. An unknown group gets an empty list there, so loading
// it succeeds with nothing done.
void ResourceManager::StartLoadResources(const std::string& group) {
    mError.clear();
    mHasFailed = false;
    mCurResGroup = group;
    mLoadResList = &mResGroupMap[group];
    mLoadResListItr = mLoadResList->begin();
}

// Loads at most one resource per call, so a caller can do other work in between. If the second of
// three is already loaded, the first call loads the first, the next call loads the third, and the
// one after returns false. False also means failure; HadError tells which.
bool ResourceManager::LoadNextResource() {
    if (HadError() || mLoadResList == nullptr)
        return false;
    while (mLoadResListItr != mLoadResList->end()) {
        // The iterator moves on before the load, so a resource that fails is not tried again until
        // StartLoadResources starts the list afresh.
        BaseRes* res = *mLoadResListItr++;
        if (res->mFromProgram)
            continue;
        switch (res->mType) {
        case ResType_Image: {
            auto* image = static_cast<ImageRes*>(res);
            if (image->mImage.GetDDImage() == nullptr)
                return DoLoadImage(image);
            break;
        }
        case ResType_Sound: {
            auto* sound = static_cast<SoundRes*>(res);
            if (sound->mSoundId == -1)
                return DoLoadSound(sound);
            break;
        }
        case ResType_Font: {
            auto* font = static_cast<FontRes*>(res);
            if (font->mFont == nullptr)
                return DoLoadFont(font);
            break;
        }
        }
    }
    return false;
}

void ResourceManager::OnResourceLoaded(BaseRes*) {}

bool ResourceManager::DoLoadImage(ImageRes* res) {
    bool createdNow = false;
    SharedImageRef ref = mApp->GetSharedImage(res->mPath, res->mVariant, &createdNow, res->mAlphaColor);

    DDImage* image = ref.GetDDImage();
    if (image == nullptr)
        return Fail(StrFormat("Failed to load image: %s", res->mPath.c_str()));
    // Masks are merged only into an image this call created. One that was already shared keeps its
    // alpha as it is, whatever masks this resource names.
    if (createdNow) {
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(image, res))
            return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(image, res))
            return false;
    }

    image->CommitBits();
    res->mImage = ref;
    image->SetPurgeBits(res->mPurgeBits);
    if (res->mDDSurface) {
        image->CommitBits();
        // Only an image without alpha asks for a surface, and it then has its bits purged below
        // even if mPurgeBits is false.
        if (!image->HasAlpha()) {
            image->WantDDSurface();
            image->SetPurgeBits(true);
        }
    }
    if (res->mPalletize) {
        if (image->HasSurface())
            image->SetWantPal(true);
        else
            image->Palletize();
    }
    // The preferences are added to the flags already there, so those set through another resource
    // sharing the image remain.
    if (res->mA4R4G4B4)
        image->SetD3DFlags(image->GetD3DFlags() | MemoryImage::TEXTURE_PREFER_A4R4G4B4);
    if (res->mA8R8G8B8)
        image->SetD3DFlags(image->GetD3DFlags() | MemoryImage::TEXTURE_PREFER_A8R8G8B8);
    if (res->mMinimizeSubdivisions)
        image->SetD3DFlags(image->GetD3DFlags() | MemoryImage::TEXTURE_MIN_SUBDIVIDE);
    if (res->mAnimInfo.mAnimType != AnimInfo::AnimNone)
        image->mAnimInfo = std::make_unique<AnimInfo>(res->mAnimInfo);
    image->mNumRows = res->mRows;
    image->mNumCols = res->mCols;
    // Purging waits until here because steps above, such as Palletize, may still need the pixels.
    if (image->GetPurgeBits())
        image->PurgeBits();
    OnResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res) {
    SoundManager* sounds = mApp->mSoundManager.get();
    // A missing sound manager also yields -1 and so fails with the same message as a full one.
    const int id = sounds != nullptr ? sounds->GetFreeSoundId() : -1;
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSoundFile(id, res->mPath))
        return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
    // A negative volume means none was declared, while 0 is applied like any other value. The id
    // is stored only after a successful load, so a failed sound stays at -1 and can be tried
    // again.
    if (res->mVolume >= 0)
        sounds->SetBaseVolume(id, res->mVolume);
    if (res->mPanning != 0)
        sounds->SetBasePan(id, res->mPanning);
    res->mSoundId = id;
    OnResourceLoaded(res);
    return true;
}

bool ResourceManager::DoLoadFont(FontRes* res) {
    Font* font = nullptr;
    if (res->mSysFont) {
        // The shadow flag is not used; Windows 9x made its fonts without bold.
        font = new SysFont(res->mPath, res->mSize, res->mBold && !IsWin9x(), res->mItalic, res->mUnderline);
    } else if (res->mPath.compare(0, 5, "!ref:") == 0) {
        // "!ref:Title" refers to the font with id "Title". GetFont does not load, so that font
        // must be loaded before this one. Duplicate gives this resource a font of its own to
        // delete.
        const std::string refId = res->mPath.substr(5);
        Font* other = GetFont(refId);
        if (other == nullptr)
            return Fail("Ref font not found: " + refId);
        font = other->Duplicate();
    } else {
        // LoadImageFont stores the font and calls OnResourceLoaded itself, so the shared ending
        // below is skipped.
        return LoadImageFont(res);
    }
    res->mFont = font;
    OnResourceLoaded(res);
    return true;
}

SharedImageRef ResourceManager::GetImage(const std::string& id) {
    ImageRes* res = FindRes<ImageRes>(mImageMap, id);
    return res != nullptr ? res->mImage : SharedImageRef();
}

// Only looks up: null means an unknown id or a font not loaded yet. The resource keeps ownership,
// so the pointer must not be deleted and is invalid once DeleteResources frees the font.
Font* ResourceManager::GetFont(const std::string& id) {
    FontRes* res = FindRes<FontRes>(mFontMap, id);
    return res != nullptr ? res->mFont : nullptr;
}

// Loads a single image on demand and returns the existing one if it is already loaded. A
// program-supplied image is never loaded from its path, only returned if set. Unlike
// LoadResources, this neither clears an earlier error first nor marks a group as loaded.
SharedImageRef ResourceManager::LoadImage(const std::string& id) {
    ImageRes* res = FindRes<ImageRes>(mImageMap, id);
    if (res == nullptr)
        return SharedImageRef();
    if (res->mImage.GetDDImage() != nullptr || (!res->mFromProgram && DoLoadImage(res)))
        return res->mImage;
    return SharedImageRef();
}

Font* ResourceManager::LoadFont(const std::string& id) {
    FontRes* res = FindRes<FontRes>(mFontMap, id);
    if (res == nullptr)
        return nullptr;
    if (res->mFont != nullptr || (!res->mFromProgram && DoLoadFont(res)))
        return res->mFont;
    return nullptr;
}

SharedImageRef ResourceManager::GetImageThrow(const std::string& id) {
    ImageRes* res = FindRes<ImageRes>(mImageMap, id);
    if (res != nullptr && res->mImage.GetDDImage() != nullptr)
        return res->mImage;
    // An image that is declared but not loaded ends here too, since this lookup never loads. Fail
    // comes first so that the exception can carry its text.
    Fail(StrFormat("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundThrow(const std::string& id) {
    SoundRes* res = FindRes<SoundRes>(mSoundMap, id);
    // Compared with -1 because 0 is a usable sound id.
    if (res != nullptr && res->mSoundId != -1)
        return res->mSoundId;
    Fail(StrFormat("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
    FontRes* res = FindRes<FontRes>(mFontMap, id);
    if (res != nullptr && res->mFont != nullptr)
        return res->mFont;
    Fail(StrFormat("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetNumImages(const std::string& group) const { return CountInGroup(mImageMap, group); }
int ResourceManager::GetNumSounds(const std::string& group) const { return CountInGroup(mSoundMap, group); }
int ResourceManager::GetNumFonts(const std::string& group) const { return CountInGroup(mFontMap, group); }

int ResourceManager::GetNumResources(const std::string& group) const {
    return GetNumImages(group) + GetNumSounds(group) + GetNumFonts(group);
}

// Frees the loaded data but keeps the entries in the map, so the same ids can be loaded again
// later.
void ResourceManager::DeleteResourcesInMap(ResMap& map, const std::string& group) {
    for (auto& [id, res] : map)
        if (group.empty() || res->mResGroup == group)
            res->DeleteResource();
}

void ResourceManager::DeleteResources(const std::string& group) {
    DeleteResourcesInMap(mImageMap, group);
    DeleteResourcesInMap(mSoundMap, group);
    DeleteResourcesInMap(mFontMap, group);
    mLoadedGroups.erase(group);
}

} // namespace Kavo

namespace Kavo {

bool ResourceManager::LoadImageFont(FontRes* res) {
    // Declared before the font so that on an early return the font, which may be built on this
    // image, is destroyed first.
    std::unique_ptr<DDImage> image;
    std::unique_ptr<ImageFont> font;
    if (!res->mImagePath.empty()) {
        image.reset(mApp->GetImage(res->mImagePath, true));
        if (image == nullptr)
            return Fail(StrFormat("Failed to load image: %s", res->mImagePath.c_str()));
        font = std::make_unique<ImageFont>(image.get(), res->mPath);
    } else {
        font = std::make_unique<ImageFont>(mApp, res->mPath);
    }
    // A failed font takes its glyph image with it, so a later try starts afresh.
    if (font->mFontData == nullptr || !font->mFontData->mInitialized)
        return Fail(StrFormat("Failed to load font: %s", res->mPath.c_str()));
    if (!res->mTags.empty()) {
        // Tags of at most 1023 characters, split at commas and blanks, empty pieces skipped.
        const std::string tags = res->mTags.substr(0, 1023);
        size_t at = 0;
        while ((at = tags.find_first_not_of(", \r\n\t", at)) != std::string::npos) {
            // For "Bold, Big" the pieces are at 0 to 4 and from 6 on. The last piece finds no
            // separator, so end is npos, substr runs to the end of the text, and the next search
            // ends the loop.
            const size_t end = tags.find_first_of(", \r\n\t", at);
            font->AddTag(tags.substr(at, end - at));
            at = end;
        }
        font->Prepare();
    }
    // Ownership passes to the resource only once nothing can fail any more; DeleteResource frees
    // both. Without an image path the released pointer is null.
    res->mImage = image.release();
    res->mFont = font.release();
    OnResourceLoaded(res);
    return true;
}

} // namespace Kavo
